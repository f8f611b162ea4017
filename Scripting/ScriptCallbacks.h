#pragma once

#include <string>
#include <typeinfo>

struct lua_State;

namespace ZAV {

// The binding layer's process-wide callbacks for calls from the engine into the scripts.

// The message handler of every such call: runs inside the failing call, while the script's
// stack is still there, and writes the error report.
int LuabindPcallCallback(lua_State* state);

// After a failed call, and after a result that does not convert: each writes its line and
// ends the process through the terminate path, so no further script or engine code runs.
[[noreturn]] void LuabindErrorCallback(lua_State* state);
[[noreturn]] void LuabindCastFailedCallback(lua_State* state, const std::type_info& type,
                                            const std::string& description);

// How the process ends after such a failure; the terminate path unless the program chooses its
// own ending (which must not return). Null puts the terminate path back.
using FScriptFailureEnd = void (*)();
void SetScriptFailureEnd(FScriptFailureEnd end);

} // namespace ZAV
