/*
 * Exposes CScreenObject to Lua as the class "CScreenObject", naming CWidgetObject and
 * IButtonListener as its bases so that scripts reach the widget and listener methods through it.
 * Only the fade controls, the destruction notice and the per-kind sound factories, lookups and
 * destroyers are bound; the timer, the destroy callback and the virtual overrides stay in C++.
 */
#include "Engine/Screens/ScreenObjectScript.h"

#include "Audio/AmbientSound.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Engine/Screens/ScreenObject.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterScreenObjectScript(lua_State* state)
{
    // Objects from CreateSound and its kin stay owned by the screen, so a script that keeps one
    // after DestroySound or DestroySounds holds a deleted object.
    Lua::CClass<CScreenObject>(state, "CScreenObject")
        .Base<CWidgetObject>()
        .Base<IButtonListener>()
        .Def("ScreenShow", &CScreenObject::ScreenShow)
        .Def("ScreenHide", &CScreenObject::ScreenHide)
        .Def("ScreenDestroy", &CScreenObject::ScreenDestroy)
        .Def("IsScreenShowing", &CScreenObject::IsScreenShowing)
        .Def("IsScreenHiding", &CScreenObject::IsScreenHiding)
        .Def("IsDestroy", &CScreenObject::IsDestroy)
        .Def("GetFadeSpeedMultiplier", &CScreenObject::GetFadeSpeedMultiplier)
        .Def("SetFadeSpeedMultiplier", &CScreenObject::SetFadeSpeedMultiplier)
        .Def("ScreenWillBeDestroyedSoon", &CScreenObject::ScreenWillBeDestroyedSoon)
        .Def("CreateSound", &CScreenObject::CreateSound)
        .Def("CreateAmbientSound", &CScreenObject::CreateAmbientSound)
        .Def("CreateMusic", &CScreenObject::CreateMusic)
        .Def("GetSound", &CScreenObject::GetSound)
        .Def("GetAmbientSound", &CScreenObject::GetAmbientSound)
        .Def("GetMusic", &CScreenObject::GetMusic)
        .Def("HasSound", &CScreenObject::HasSound)
        .Def("HasAmbientSound", &CScreenObject::HasAmbientSound)
        .Def("HasMusic", &CScreenObject::HasMusic)
        .Def("DestroySound", &CScreenObject::DestroySound)
        .Def("DestroyAmbientSound", &CScreenObject::DestroyAmbientSound)
        .Def("DestroyMusic", &CScreenObject::DestroyMusic)
        .Def("DestroySounds", &CScreenObject::DestroySounds)
        .Def("DestroyAmbientSounds", &CScreenObject::DestroyAmbientSounds)
        .Def("DestroyMusics", &CScreenObject::DestroyMusics);
}

} // namespace ZAV
