#pragma once

#include <span>

struct lua_State;

namespace ZAV {

using ScriptRegistrationRoutine = void (*)(lua_State*);

// One entry of the master registration list. A routine that is still null belongs to a module
// that is not part of the engine yet; it keeps its place so that it joins the list there.
struct SScriptRegistration {
    const char* name;
    ScriptRegistrationRoutine routine;
};

// The list lives with the engine (Engine/ScriptRegistrations.cpp), above this layer: the engine
// hands it over once, before any script state is made.
void SetScriptRegistrations(std::span<const SScriptRegistration> registrations);

// Makes the whole script interface known to the state: every routine of the list, in order.
void RegisterScriptClasses(lua_State* state);

} // namespace ZAV
