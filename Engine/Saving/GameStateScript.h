#pragma once

struct lua_State;

namespace ZAV {

// The script classes "CGameStateRecord" and "CGameState" (no constructors: scripts get stores
// from the game manager) and the list class "vector_string" they take.
void RegisterGameStateScript(lua_State* L);

} // namespace ZAV
