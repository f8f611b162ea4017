#pragma once

struct lua_State;

namespace ZAV {

// The script class "CGameObject" (no constructor; scripted screens make them) and the global
// function "IsIntersect"(object1, object2, alphaThreshold).
void RegisterGameObjectScript(lua_State* state);

} // namespace ZAV
