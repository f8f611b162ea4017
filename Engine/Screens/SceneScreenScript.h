#pragma once

struct lua_State;

namespace ZAV {

// The script class "CSceneScreen" and the global function "LoadScene".
void RegisterSceneScreenScript(lua_State* state);

} // namespace ZAV
