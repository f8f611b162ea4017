#pragma once

struct lua_State;

namespace ZAV {

// The script classes "nreParticleSystemInfo", "nreParticleSystem" and "CParticleSystemObject"
// (no constructors) and the global function "CreateParticleSystemObject".
void RegisterParticleSystemObjectScript(lua_State* state);

} // namespace ZAV
