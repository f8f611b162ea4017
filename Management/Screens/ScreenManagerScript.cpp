/*
 * Binds only SetCurrentScreen and GetCurrentScreen for scripts, under the class name that the game
 * manager's script class gives as its base.
 */
#include "Management/Screens/ScreenManagerScript.h"

#include "Engine/Screens/ScreenObject.h"
#include "Management/Screens/ScreenManager.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterScreenManagerScript(lua_State* L)
{
    Lua::CClass<CScreenManager>(L, "CScreentManager")
        .Def("SetCurrentScreen", &CScreenManager::SetCurrentScreen)
        .Def("GetCurrentScreen", &CScreenManager::GetCurrentScreen);
}

} // namespace ZAV
