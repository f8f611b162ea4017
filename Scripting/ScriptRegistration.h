#pragma once

#include <array>
#include <cstddef>

struct lua_State;

namespace ZAV {

using ScriptRegistrationRoutine = void (*)(lua_State*);

// One entry of the master registration list. A routine that is still null belongs to a module
// that is not part of the engine yet; it keeps its place so that it joins the list there.
struct SScriptRegistration {
    const char* name;
    ScriptRegistrationRoutine routine;
};

constexpr std::size_t kScriptRegistrationCount = 42;

// The registration routines of every module, in the order that puts each script class after its
// bases.
const std::array<SScriptRegistration, kScriptRegistrationCount>& GetScriptRegistrations();

// Makes the whole script interface known to the state: every routine of the list, in order.
void RegisterScriptClasses(lua_State* state);

} // namespace ZAV
