/*
 * Exposes the game object to Lua with the base object class as its parent. It binds the methods
 * for name, animation, particles, tooltip, hit test and hot spot, and adds a global overlap test.
 */
#include "Engine/Widgets/GameObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/GameObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterGameObjectScript(lua_State* state)
{
    Lua::CClass<CGameObject>(state, "CGameObject")
        .Base<CObject>()
        .Def("GetName", &CGameObject::GetName)
        .Def("SetAnimation", &CGameObject::SetAnimation, Lua::AdoptIntoSlot<2>())
        .Def("GetAnimation", &CGameObject::GetAnimation)
        .Def("HasParticleSystem", &CGameObject::HasParticleSystem)
        .Def("AddParticleSystem", &CGameObject::AddParticleSystem, Lua::Adopt<3>())
        .Def("ResetParticleSystem", &CGameObject::ResetParticleSystem)
        .Def("RemoveParticleSystem", &CGameObject::RemoveParticleSystem)
        .Def("SetDeltaZParticleSystem", &CGameObject::SetDeltaZParticleSystem)
        .Def("IsTooltipPresent", &CGameObject::IsTooltipPresent)
        .Def("GetTooltip", &CGameObject::GetTooltip)
        .Def("SetIgnoreHitTest", &CGameObject::SetIgnoreHitTest)
        .Def("GetHotY", &CGameObject::GetHotY)
        .Def("GetHotX", &CGameObject::GetHotX)
        .Def("IsHitTestIgnored", &CGameObject::IsHitTestIgnored)
        .Def("SetHotSpot", &CGameObject::SetHotSpot);
    // The cast picks the overload for two game objects and an int threshold out of the overloaded
    // name.
    Lua::Function(state, "IsIntersect", static_cast<bool (*)(CGameObject*, CGameObject*, int)>(&IsIntersect));
}

} // namespace ZAV
