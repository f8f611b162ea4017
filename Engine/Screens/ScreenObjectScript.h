#pragma once

struct lua_State;

namespace ZAV {

// The script class "CScreenObject" (a widget and the listener of its widgets and buttons; no
// constructor: scripted screens come from their own factory).
void RegisterScreenObjectScript(lua_State* state);

} // namespace ZAV
