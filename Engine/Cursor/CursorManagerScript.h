#pragma once

struct lua_State;

namespace ZAV {

// The script class "CCursorManager" (no constructor: the script global "CursorManager" holds the
// engine's manager).
void RegisterCursorManagerScript(lua_State* state);

} // namespace ZAV
