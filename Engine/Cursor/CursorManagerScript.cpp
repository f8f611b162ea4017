/*
 * Binds the engine's cursor manager to Lua as the class "CCursorManager" with no constructor.
 * Scripts reach the single instance through the global that RegisterCursors sets.
 */
#include "Engine/Cursor/CursorManagerScript.h"

#include "Engine/Cursor/CursorManager.h"
#include "Scripting/Binding/Binding.h"

#include <string>

namespace ZAV {

void RegisterCursorManagerScript(lua_State* state)
{
    using SetNow = void (CCursorManager::*)(const std::string&);
    using SetLater = void (CCursorManager::*)(const std::string&, float);
    // The two SetCustomCursor overloads are cast to explicit member-pointer types to pick each
    // one, and both are defined under the same script name.
    Lua::CClass<CCursorManager>(state, "CCursorManager")
        .Def("SetCustomCursor", static_cast<SetNow>(&CCursorManager::SetCustomCursor))
        .Def("SetCustomCursor", static_cast<SetLater>(&CCursorManager::SetCustomCursor))
        .Def("SetCustomCursorImmediately", &CCursorManager::SetCustomCursorImmediately)
        .Def("GetCurrentCursorName", &CCursorManager::GetCurrentCursorName)
        .Def("SetCursorMode", &CCursorManager::SetCursorMode)
        .Def("GetCursorMode", &CCursorManager::GetCursorMode)
        .Def("GetCursorModeRaw", &CCursorManager::GetCursorModeRaw)
        .Def("SetTrackMouseNotOverWindow", &CCursorManager::SetTrackMouseNotOverWindow);
}

} // namespace ZAV
