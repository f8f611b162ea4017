/*
 * Declares the function that registers CTimer with a Lua state.
 */
#pragma once

struct lua_State;

namespace ZAV {

void RegisterTimerScript(lua_State* state);

} // namespace ZAV
