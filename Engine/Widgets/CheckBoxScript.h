#pragma once

struct lua_State;

namespace ZAV {

// The script class "CCheckBox" and the global "CreateCheckBox" (no arguments).
void RegisterCheckBoxScript(lua_State* state);

} // namespace ZAV
