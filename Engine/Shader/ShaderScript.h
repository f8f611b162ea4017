#pragma once

struct lua_State;

namespace ZAV {

// The script classes "CShader" and "CShaderManager" (no bases, no constructors: scripts reach
// them through the engine's shader manager).
void RegisterShaderScript(lua_State* L);
void RegisterShaderManagerScript(lua_State* L);

} // namespace ZAV
