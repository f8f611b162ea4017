#pragma once

struct lua_State;

namespace ZAV {

// The script class "CGameManager", reached by scripts through the global "GM". Its base, the
// screen manager's script class, is registered before it.
void RegisterGameManagerScript(lua_State* L);

} // namespace ZAV
