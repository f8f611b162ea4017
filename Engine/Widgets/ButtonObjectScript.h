#pragma once

struct lua_State;

namespace ZAV {

// The script classes "IButtonListener" and "CButtonObject", and the global "CreateButton"
// (default, over and down animations, name, listener).
void RegisterButtonObjectScript(lua_State* state);

} // namespace ZAV
