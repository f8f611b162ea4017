#pragma once

struct lua_State;

namespace ZAV {

// The script classes "IWidgetListener" (what screens report through) and "CWidgetObject", and
// the global "CreateWidget" (listener).
void RegisterWidgetObjectScript(lua_State* state);

} // namespace ZAV
