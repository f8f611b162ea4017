#pragma once

struct lua_State;

namespace ZAV {

// The script class "CEffector" (no constructor: scripts get effectors from their objects).
void RegisterEffectorScript(lua_State* state);

} // namespace ZAV
