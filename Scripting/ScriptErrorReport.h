#pragma once

struct lua_State;

namespace ZAV {

// Writes the report of the error value on top of the state's stack: the message, the stack
// traceback indented under it, and the failed check that marks a script failure. The stack is
// left as it was.
void ReportScriptError(lua_State* state);

// Pushes the traceback text for the error value on top of the stack: the debug library's
// traceback from level 2 for a text or number, the message itself when that library is gone,
// and an empty text for any other value.
void PushScriptTraceback(lua_State* state);

} // namespace ZAV
