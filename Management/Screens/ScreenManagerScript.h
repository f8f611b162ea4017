#pragma once

struct lua_State;

namespace ZAV {

// The script class "CScreentManager" (spelled so for the scripts), the base of the game
// manager's script class: scripts reach it through "GM".
void RegisterScreenManagerScript(lua_State* L);

} // namespace ZAV
