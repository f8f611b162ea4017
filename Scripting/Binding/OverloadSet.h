#pragma once

#include "Scripting/Binding/Policies.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ZAV::Lua::Detail {

class CStateData;

// One C++ callable as scripts call it. `match` scores the arguments on the stack (kNoMatch, or
// the sum of the per-argument scores: lower is better); `call` converts them, calls and pushes
// the results; `describe` lists the parameter types for error messages and the script
// reference, `describeResult` names the answer for the reference ("" for none). `parameters`
// names what the parameters take from scripts: two overloads with the same are alike for every
// call. `adoptions` lists the arguments the function takes over (Adopt, AdoptIntoSlot).
struct SOverload {
    int (*match)(lua_State* L) = nullptr;
    int (*call)(lua_State* L, const void* callable) = nullptr;
    std::string (*describe)(lua_State* L) = nullptr;
    std::string (*describeResult)(lua_State* L) = nullptr;
    std::shared_ptr<const void> callable;
    const std::type_info* parameters = nullptr;
    std::vector<SAdoption> adoptions;
};

// An overload as the catalog of the script interface keeps it: how to name its parameters and
// its answer once every class is registered.
struct SOverloadDescribers {
    std::string (*parameters)(lua_State* L) = nullptr;
    std::string (*result)(lua_State* L) = nullptr;

    static SOverloadDescribers Of(const SOverload& overload)
    {
        return {overload.describe, overload.describeResult};
    }
};

// An overload's parameters ("CObject, float, float") and answer ("" for none), as scripts see them.
struct SDescribedOverload {
    std::string parameters;
    std::string result;
};

SDescribedOverload Describe(lua_State* L, const SOverloadDescribers& describers);

// Every overload registered under one script name (a global function, a method, a
// constructor, an operator). Scripts call it through a C closure that points at the set.
class COverloadSet {
public:
    COverloadSet(CStateData& state, std::string name) : state_(state), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool IsEmpty() const { return overloads_.empty(); }
    // In the order they were added.
    const std::vector<SOverload>& Overloads() const { return overloads_; }
    // An overload whose parameters take what another one's take would make every call of the
    // name ambiguous: a CBindingError.
    void Add(lua_State* L, SOverload overload);

    // Picks the overload for the arguments on the stack and calls it. No fitting overload, or
    // several equally good ones, is a script error that lists the candidates.
    int Dispatch(lua_State* L) const;
    // As Dispatch, but returns -1 without calling anything when no overload fits.
    int TryDispatch(lua_State* L) const;

    // Pushes a function that dispatches into this set.
    void PushFunction(lua_State* L) const;
    // The same for "__unm", which Lua 5.1 calls with the operand twice.
    void PushUnaryFunction(lua_State* L) const;

private:
    const SOverload* Select(lua_State* L, bool raiseWhenNone) const;
    int RaiseNoMatch(lua_State* L, const std::vector<const SOverload*>& candidates, bool ambiguous) const;
    int Call(lua_State* L, const SOverload& overload) const;

    CStateData& state_;
    std::string name_;
    std::vector<SOverload> overloads_;
};

// The exception boundary: runs the overload and turns any C++ exception into a script error
// with its text. Lua's own errors pass through untouched.
int GuardedCall(lua_State* L, const SOverload& overload);

} // namespace ZAV::Lua::Detail
