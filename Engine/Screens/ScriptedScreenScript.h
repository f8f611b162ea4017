#pragma once

struct lua_State;

namespace ZAV {

// The script class "CScriptedScreen" (no constructor) and its two factories,
// "CreateScriptedScreen" and "CreateScriptedScreenPauseUpdatable".
void RegisterScriptedScreenScript(lua_State* state);

} // namespace ZAV
