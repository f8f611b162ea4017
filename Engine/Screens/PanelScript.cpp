/*
 * Exposes three CPanel calls to Lua under the script class "CPanel": font setting, list visibility
 * and a task's on-screen position, on top of CScriptedScreen's.
 */
#include "Engine/Screens/PanelScript.h"

#include "Engine/Screens/Panel.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterPanelScript(lua_State* state)
{
    Lua::CClass<CPanel>(state, "CPanel")
        .Base<CScriptedScreen>()
        .Def("SetHoTaskListFontName", &CPanel::SetHoTaskListFontName)
        .Def("SetHoTaskListVisible", &CPanel::SetHoTaskListVisible)
        .Def("GetHoTaskRepresentationPos", &CPanel::GetHoTaskRepresentationPos);
}

} // namespace ZAV
