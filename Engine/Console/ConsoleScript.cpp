/*
 * Exposes the console to Lua as the class "CConsole", derived from "CObject".
 */
#include "Engine/Console/ConsoleScript.h"

#include "Engine/Console/Console.h"
#include "Scripting/Binding/Binding.h"
#include "src/FileSystem.h"

namespace ZAV {

void RegisterConsoleScript(lua_State* state)
{
    // The script's path string is converted with FS::ToPath before RunFile; IsVisible goes through
    // a lambda, and the remaining methods are bound directly.
    Lua::CClass<CConsole>(state, "CConsole")
        .Base<CObject>()
        .Def("Log", &CConsole::AddLine)
        .Def("RegisterCommand", &CConsole::RegisterCommand)
        .Def("RunFile",
             [](CConsole& console, const std::string& path) { return console.RunFile(FS::ToPath(path)); })
        .Def("ClearOutput", &CConsole::ClearOutput)
        .Def("IsVisible", [](const CConsole& console) { return console.IsVisible(); })
        .Def("SetHeight", &CConsole::SetHeight)
        .Def("GetHeight", &CConsole::GetHeight)
        .Def("SetOutputToLog", &CConsole::SetOutputToLog)
        .Def("IsOutputToLog", &CConsole::IsOutputToLog);
}

} // namespace ZAV
