#pragma once

struct lua_State;

namespace ZAV {

// The script class "CSlider" and the global "CreateSlider" (no arguments).
void RegisterSliderScript(lua_State* state);

} // namespace ZAV
