#pragma once

namespace ZAV::Lua {

// Policies, given after the function in CClass::Def and Function:
//     .Def("CreateChild", &CObject::CreateChild, Lua::Owned())

// The raw pointer the function returns belongs to the script from then on: its handle deletes
// the object when collected (unless the engine adopts it later). An object that a script value
// owns already is refused with a script error: two owners would delete it twice.
struct Owned {};

// The pointer the function returns points into argument 1 (a member, a part of the object): its
// handle keeps that argument alive and is dead when the argument's object is. Functions that
// return a non-const reference to an object get this without asking.
struct PartOfSelf {};

// The engine takes over the object passed as argument N (1-based; a method's object is 1): once
// the function has returned, the script's handle stops owning it and no longer deletes it (a
// function that fails leaves it with the script). The class must track its liveness. The object
// must be free: one that an engine object owns already is refused with a script error naming
// the owner, even when the same function or method object took it (each call may make a new
// owner, as a game object's particle systems are).
template <int N>
struct Adopt {};

// As Adopt, for a method whose object (argument 1) keeps argument N in a slot of its own and
// copes with being handed one it keeps already: it moves it between its slots or leaves it
// where it is. That object alone may take it again, for as long as it lives.
template <int N>
struct AdoptIntoSlot {};

// One argument a bound function takes over, as the catalog of the script interface reports it.
struct SAdoption {
    int argument = 0;      // 1-based; a method's object is 1
    bool intoSlot = false; // AdoptIntoSlot: the method's object may be handed it again
};

// Thrown by a function bound with Adopt or AdoptIntoSlot that does not keep the object after
// all (and has said why in an error line of its own): the call returns no value and the object
// stays the script's, as it was.
struct CNotTaken {};

} // namespace ZAV::Lua
