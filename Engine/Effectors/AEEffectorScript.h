#pragma once

struct lua_State;

namespace ZAV {

// The script class "CAEEffector" (base "CEffector"), the effector of composition layers.
void RegisterAEEffectorScript(lua_State* state);

} // namespace ZAV
