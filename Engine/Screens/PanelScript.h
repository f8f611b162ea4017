#pragma once

struct lua_State;

namespace ZAV {

// The script class "CPanel" of the task panel.
void RegisterPanelScript(lua_State* state);

} // namespace ZAV
