#pragma once

struct lua_State;

namespace ZAV {

// The script class "CAEComposition" (base "CAELayer") and the global "CreateAEComposition".
void RegisterAECompositionScript(lua_State* state);

} // namespace ZAV
