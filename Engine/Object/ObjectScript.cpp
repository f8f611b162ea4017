/*
 * Exposes CObject to Lua scripts. It registers two global "CreateObject" overloads, then builds
 * one "CObject" class binding, and a set of helper functions each add one group of methods to that
 * binding in turn. Script-held objects are released through ReleaseScriptOwnedObject. Most methods
 * bind a CObject member directly. The exceptions are the two effector-destroy overloads, which go
 * through lambdas, and the property-changed callback adders, which reach each object's callback
 * manager through PropertyChangedCallbacksOf.
 */
#include "Engine/Object/ObjectScript.h"

#include "Engine/Object/Object.h"
#include "Engine/Object/ObjectFactory.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"

#include <memory>

namespace ZAV {

namespace {

// A free accessor, so DefProviderAdders can reach any bound object's property-changed callback
// manager without knowing CObject.
CScriptInvokeProviderManager& PropertyChangedCallbacksOf(CObject& object)
{
    return object.GetPropertyChangedCallbacks();
}

// Wraps the no-argument CreateObject so it has a single, unambiguous address that can be bound.
CObject* CreatePlainObject()
{
    return CreateObject();
}

// Wraps the (name, parent) overload of CreateObject for the same reason.
CObject* CreateNamedObject(const std::string& name, CObject* parent)
{
    return CreateObject(name, parent);
}

// An object a script owns (a layer no composition took) may be collected while it runs.
void ReleaseScriptOwnedObject(CObject* object)
{
    // Wrapping the raw pointer in a unique_ptr hands its ownership to ReleaseObject.
    ReleaseObject(std::unique_ptr<CObject>(object));
}

// Binds naming, parent/child linking and destruction; the "InPlace" variants keep the object's
// screen placement across the change of parent.
void DefNameAndTree(Lua::CClass<CObject>& cls)
{
    cls.Def("SetName", &CObject::SetName)
        .Def("GetName", &CObject::GetName)
        .Def("GetFullName", &CObject::GetFullName)
        .Def("GetParent", &CObject::GetParent)
        .Def("AttachToDirectly", &CObject::AttachToDirectly)
        .Def("AttachTo", &CObject::AttachTo)
        .Def("AttachInPlace", &CObject::AttachInPlace)
        .Def("Detach", &CObject::Detach)
        .Def("DetachInPlace", &CObject::DetachInPlace)
        .Def("Destroy", &CObject::Destroy)
        .Def("DestroyChildren", &CObject::DestroyChildren);
}

// Binds the flags: visibility, pause, user input, and the per-quantity switches for what a child
// takes from its parent and what a parent passes to its children.
void DefFlags(Lua::CClass<CObject>& cls)
{
    cls.Def("Show", &CObject::Show)
        .Def("Hide", &CObject::Hide)
        .Def("IsHidden", &CObject::IsHidden)
        .Def("SetVisible", &CObject::SetVisible)
        .Def("IsVisible", &CObject::IsVisible)
        .Def("HideCompletely", &CObject::HideCompletely)
        .Def("SetActive", &CObject::SetActive)
        .Def("Stop", &CObject::Stop)
        .Def("Go", &CObject::Go)
        .Def("IsPaused", &CObject::IsPaused)
        .Def("SetAcceptUserInput", &CObject::SetAcceptUserInput)
        .Def("IsAcceptUserInput", &CObject::IsAcceptUserInput)
        .Def("SetConsiderParentPosition", &CObject::SetConsiderParentPosition)
        .Def("IsConsiderParentPosition", &CObject::IsConsiderParentPosition)
        .Def("SetConsiderParentZ", &CObject::SetConsiderParentZ)
        .Def("IsConsiderParentZ", &CObject::IsConsiderParentZ)
        .Def("SetConsiderParentAngle", &CObject::SetConsiderParentAngle)
        .Def("IsConsiderParentAngle", &CObject::IsConsiderParentAngle)
        .Def("SetConsiderParentOpacity", &CObject::SetConsiderParentOpacity)
        .Def("IsConsiderParentOpacity", &CObject::IsConsiderParentOpacity)
        .Def("SetConsiderParentScale", &CObject::SetConsiderParentScale)
        .Def("IsConsiderParentScale", &CObject::IsConsiderParentScale)
        .Def("SetImpactOnChildrenPosition", &CObject::SetImpactOnChildrenPosition)
        .Def("IsImpactOnChildrenPosition", &CObject::IsImpactOnChildrenPosition)
        .Def("SetImpactOnChildrenZ", &CObject::SetImpactOnChildrenZ)
        .Def("IsImpactOnChildrenZ", &CObject::IsImpactOnChildrenZ)
        .Def("SetImpactOnChildrenAngle", &CObject::SetImpactOnChildrenAngle)
        .Def("IsImpactOnChildrenAngle", &CObject::IsImpactOnChildrenAngle)
        .Def("SetImpactOnChildrenOpacity", &CObject::SetImpactOnChildrenOpacity)
        .Def("IsImpactOnChildrenOpacity", &CObject::IsImpactOnChildrenOpacity)
        .Def("SetImpactOnChildrenScale", &CObject::SetImpactOnChildrenScale)
        .Def("IsImpactOnChildrenScale", &CObject::IsImpactOnChildrenScale);
}

// Binds local values and their screen (parent-combined) counterparts for layer, z, position,
// angle, opacity and scale.
void DefPlacement(Lua::CClass<CObject>& cls)
{
    cls.Def("SetLayer", &CObject::SetLayer)
        .Def("GetLayer", &CObject::GetLayer)
        .Def("SetZ", &CObject::SetZ)
        .Def("GetZ", &CObject::GetZ)
        .Def("SetScreenZ", &CObject::SetScreenZ)
        .Def("GetScreenZ", &CObject::GetScreenZ)
        .Def("SetX", &CObject::SetX)
        .Def("GetX", &CObject::GetX)
        .Def("SetY", &CObject::SetY)
        .Def("GetY", &CObject::GetY)
        .Def("SetXY", &CObject::SetXY)
        .Def("SetScreenX", &CObject::SetScreenX)
        .Def("GetScreenX", &CObject::GetScreenX)
        .Def("SetScreenY", &CObject::SetScreenY)
        .Def("GetScreenY", &CObject::GetScreenY)
        .Def("SetScreenXY", &CObject::SetScreenXY)
        .Def("SetAngle", &CObject::SetAngle)
        .Def("GetAngle", &CObject::GetAngle)
        .Def("SetScreenAngle", &CObject::SetScreenAngle)
        .Def("GetScreenAngle", &CObject::GetScreenAngle)
        .Def("SetOpacity", &CObject::SetOpacity)
        .Def("GetOpacity", &CObject::GetOpacity)
        .Def("GetScreenOpacity", &CObject::GetScreenOpacity)
        .Def("SetScaleX", &CObject::SetScaleX)
        .Def("GetScaleX", &CObject::GetScaleX)
        .Def("SetScaleY", &CObject::SetScaleY)
        .Def("GetScaleY", &CObject::GetScaleY)
        .Def("SetScaleXY", &CObject::SetScaleXY)
        .Def("SetScale", &CObject::SetScale)
        .Def("GetScale", &CObject::GetScale)
        .Def("SetScreenScaleX", &CObject::SetScreenScaleX)
        .Def("GetScreenScaleX", &CObject::GetScreenScaleX)
        .Def("SetScreenScaleY", &CObject::SetScreenScaleY)
        .Def("GetScreenScaleY", &CObject::GetScreenScaleY)
        .Def("SetScreenScale", &CObject::SetScreenScale)
        .Def("GetScreenScale", &CObject::GetScreenScale);
}

void DefEffectors(Lua::CClass<CObject>& cls)
{
    // DestroyEffector has two overloads, so taking &CObject::DestroyEffector would be ambiguous;
    // each lambda picks one overload (by name or by pointer), and both are registered under the
    // one script name.
    cls.Def("CreateEffector", &CObject::CreateEffector)
        .Def("GetEffector", &CObject::GetEffector)
        .Def("IsEffectorExists", &CObject::IsEffectorExists)
        .Def("DestroyEffector", [](CObject& object, const std::string& name) { object.DestroyEffector(name); })
        .Def("DestroyEffector", [](CObject& object, CEffector* effector) { object.DestroyEffector(effector); })
        .Def("DestroyEffectors", &CObject::DestroyEffectors)
        .Def("EraseEffectorsPropertyKeys", &CObject::EraseEffectorsPropertyKeys);
}

void DefClippingAndProperties(Lua::CClass<CObject>& cls)
{
    cls.Def("SetClippingRect", &CObject::SetClippingRect)
        .Def("ResetClippingRect", &CObject::ResetClippingRect)
        .Def("IsClippingSet", &CObject::IsClippingSet)
        .Def("GetClippingRect", &CObject::GetClippingRect)
        .Def("AssignClippingRect", &CObject::AssignClippingRect)
        .Def("SetProperty", &CObject::SetProperty)
        .Def("GetProperty", &CObject::GetProperty)
        .Def("HasProperty", &CObject::HasProperty)
        .Def("RemoveProperty", &CObject::RemoveProperty);
    // Adds the script-callback adders under this name, using the accessor to find each object's
    // callback manager.
    DefProviderAdders(cls, "AddScriptOnBasePropertyChangedCallback", &PropertyChangedCallbacksOf);
    cls.Def("ClearScriptOnBasePropertyChangedCallbacks", &CObject::ClearScriptOnBasePropertyChangedCallbacks);
}

} // namespace

// The two CreateObject registrations share one script name, so scripts may call it with no
// arguments or with a name and a parent.
void RegisterObjectScript(lua_State* state)
{
    Lua::Function(state, "CreateObject", &CreatePlainObject);
    Lua::Function(state, "CreateObject", &CreateNamedObject);
    // The class has no constructor bound, so scripts get objects only from the factories and
    // getters.
    Lua::CClass<CObject> cls(state, "CObject");
    // The release hook must be set on the binding before any script-owned object can be collected.
    cls.ReleasedBy(&ReleaseScriptOwnedObject);
    // Each Def helper adds its methods to the same class binding.
    DefNameAndTree(cls);
    DefFlags(cls);
    DefPlacement(cls);
    DefEffectors(cls);
    DefClippingAndProperties(cls);
}

} // namespace ZAV
