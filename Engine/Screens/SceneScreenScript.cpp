/*
 * Exposes the scene screen to Lua as the class "CSceneScreen", built on CScriptedScreen: the panel
 * and inventory getters, self-destruction, and the hidden-task calls. It also adds a global
 * LoadScene. Tasks passed to AddHoTask and AddReservedHoTask are adopted by the binding and end up
 * owned by the scene.
 */
#include "Engine/Screens/SceneScreenScript.h"

#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/Panel.h"
#include "Engine/Screens/SceneScreen.h"
#include "Engine/Widgets/GameObject.h"
#include "Scripting/Binding/Binding.h"

#include <string>

namespace ZAV {

// HasHoTask is overloaded, so each registration casts it to one overload, since the bare member
// pointer would be ambiguous.
void RegisterSceneScreenScript(lua_State* state)
{
    // A task handed to a scene belongs to the scene from then on.
    Lua::CClass<CSceneScreen>(state, "CSceneScreen")
        .Base<CScriptedScreen>()
        .Def("GetPanel", &CSceneScreen::GetPanel)
        .Def("GetInventory", &CSceneScreen::GetInventory)
        .Def("DestroySelf", &CSceneScreen::DestroySelf)
        .Def("AddHoTask", &CSceneScreen::AddHoTask, Lua::AdoptIntoSlot<2>())
        .Def("AddReservedHoTask", &CSceneScreen::AddReservedHoTask, Lua::AdoptIntoSlot<2>())
        .Def("IsHoTaskObject", &CSceneScreen::IsHoTaskObject)
        .Def("HasHoTaskObjects", &CSceneScreen::HasHoTaskObjects)
        .Def("FindRandomHoTaskObject", &CSceneScreen::FindRandomHoTaskObject)
        .Def("SetIgnoreHoTaskObjectsHitTest", &CSceneScreen::SetIgnoreHoTaskObjectsHitTest)
        .Def("GetActiveHoTasksNumber", &CSceneScreen::GetActiveHoTasksNumber)
        .Def("GetCurrentlyActiveHoTaskNumber", &CSceneScreen::GetCurrentlyActiveHoTaskNumber)
        .Def("GetHoTaskByObjectName", &CSceneScreen::GetHoTaskByObjectName)
        .Def("HasHoTask", static_cast<bool (CSceneScreen::*)(const CHoTask*) const>(&CSceneScreen::HasHoTask))
        .Def("HasHoTask", static_cast<bool (CSceneScreen::*)(const std::string&) const>(&CSceneScreen::HasHoTask))
        .Def("OnHoTaskObjectFound", &CSceneScreen::OnHoTaskObjectFound)
        .Def("SetHoTaskObjectActionState", &CSceneScreen::SetHoTaskObjectActionState);

    // The lambda drops the scene that LoadScene returns, so the script gets no value back.
    Lua::Function(state, "LoadScene",
                  [](const std::string& name, const std::string& scriptFile) { LoadScene(name, scriptFile); });
}

} // namespace ZAV
