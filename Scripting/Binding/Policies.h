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
// function that fails leaves it with the script). The class must track its liveness.
template <int N>
struct Adopt {};

} // namespace ZAV::Lua
