/*
 * Declares the function that registers CExecutionTimer with a Lua state.
 */
#pragma once

struct lua_State;

namespace ZAV {

void RegisterExecutionTimerScript(lua_State* state);

} // namespace ZAV
