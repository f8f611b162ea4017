#include "Engine/Screens/ScriptedScreenScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Screens/ScriptedScreen.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/GameObject.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/StringVectorScript.h"

namespace ZAV {

namespace {

CScriptedScreen* CreateScriptedScreen(const std::string& className, const std::string& scriptFile)
{
    return CScriptedScreen::CreateAndLoad(className, FS::ToPath(scriptFile), false);
}

// Keeps being updated, with its whole subtree, while the application is in the background.
CScriptedScreen* CreateScriptedScreenPauseUpdatable(const std::string& className, const std::string& scriptFile)
{
    return CScriptedScreen::CreateAndLoad(className, FS::ToPath(scriptFile), true);
}

} // namespace

void RegisterScriptedScreenScript(lua_State* state)
{
    RegisterStringVectorScript(state);
    Lua::CClass<CScriptedScreen>(state, "CScriptedScreen")
        .Base<CScreenObject>()
        .Def("GetObject", &CScriptedScreen::GetObject)
        .Def("GetObjectNames", &CScriptedScreen::GetObjectNames)
        // A name that is taken frees the animation, and the script's handle to it dies with it;
        // the object's own animation handed in again stays the object's (its slot in the screen).
        .Def("CreateObject", &CScriptedScreen::CreateObject, Lua::AdoptIntoSlot<3>())
        .Def("CloneObject", &CScriptedScreen::CloneObject)
        .Def("HasObject", &CScriptedScreen::HasObject)
        .Def("DeleteObject", &CScriptedScreen::DeleteObject)
        .Def("GetRootObject", &CScriptedScreen::GetRootObject)
        .Def("AddActiveObjectNamePrefix", &CScriptedScreen::AddActiveObjectNamePrefix)
        .Def("RemoveActiveObjectNamePrefix", &CScriptedScreen::RemoveActiveObjectNamePrefix)
        .Def("GetScriptFileName", &CScriptedScreen::GetScriptFileName)
        .Def("GetScreenClassName", &CScriptedScreen::GetScreenClassName)
        .Def("GetScriptedObject", &CScriptedScreen::GetScriptedObject)
        .Def("IsScriptedObjectValid", &CScriptedScreen::IsScriptedObjectValid)
        .Def("GetObjectInPosition", &CScriptedScreen::GetObjectInPosition)
        .Def("GetObjectUnderMouse", &CScriptedScreen::GetObjectUnderMouse)
        .Def("GetWidgetUnderMouse", &CScriptedScreen::GetWidgetUnderMouse)
        .Def("GetButtonUnderMouse", &CScriptedScreen::GetButtonUnderMouse);
    Lua::Function(state, "CreateScriptedScreenPauseUpdatable", &CreateScriptedScreenPauseUpdatable);
    Lua::Function(state, "CreateScriptedScreen", &CreateScriptedScreen);
}

} // namespace ZAV
