#pragma once

struct lua_State;

namespace ZAV {

// The script class "CConsole", a "CObject", with "Log", "RegisterCommand", "RunFile" (a UTF-8
// path), "ClearOutput", "IsVisible", "SetHeight", "GetHeight", "SetOutputToLog" and
// "IsOutputToLog". The console itself is the script global "Console" once it exists.
void RegisterConsoleScript(lua_State* state);

} // namespace ZAV
