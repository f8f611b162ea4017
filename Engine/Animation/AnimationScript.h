#pragma once

struct lua_State;

namespace ZAV {

// The script classes "nreSprite", "nreAnimation" and "CAnimation" and the global functions that
// make, copy and delete animations.
void RegisterAnimationScript(lua_State* state);

} // namespace ZAV
