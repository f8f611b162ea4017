#pragma once

struct lua_State;

namespace ZAV {

// The script class "CAELayer" (base "CObject") and the global "ScriptCreateAELayer".
void RegisterAELayerScript(lua_State* state);

} // namespace ZAV
