#pragma once

struct lua_State;

namespace ZAV {

// The script class "CProgressBar" and the global "CreateProgressBar" (horizontal or not).
void RegisterProgressBarScript(lua_State* state);

} // namespace ZAV
