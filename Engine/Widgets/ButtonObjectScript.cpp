/*
 * Binds the push button to Lua: the listener interface, the button class with its animation, state
 * and handler methods, and the global CreateButton. The setters that take an animation hand their
 * second argument (the animation, after the button itself) over to the button, which then owns it.
 * The enter and leave handler managers are reached through two small accessors, so the shared
 * adder helper can work on either one.
 */
#include "Engine/Widgets/ButtonObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

namespace {

// Lets DefProviderAdders reach the enter handlers of whichever button the script calls on.
CScriptInvokeProviderManager& EnterHandlersOf(CButtonObject& button)
{
    return button.GetEnterHandlers();
}

// The same for the leave handlers, so one helper serves both script names.
CScriptInvokeProviderManager& LeaveHandlersOf(CButtonObject& button)
{
    return button.GetLeaveHandlers();
}

// A refused smooth over animation (with its error line) stays the script's.
void AddAnimationOverSmooth(CButtonObject& button, CAnimation* animation, float fadeTime, float offsetX,
                            float offsetY)
{
    // A refusal becomes a CNotTaken exception for the binding layer, so the AdoptIntoSlot on this
    // binding does not take the animation from the script.
    if (!button.AddAnimationOverSmooth(animation, fadeTime, offsetX, offsetY))
        throw Lua::CNotTaken();
}

void DefAnimations(Lua::CClass<CButtonObject>& cls)
{
    // Each setter adopts argument 2; the button frees the animation a slot held before, unless it
    // is the same one again. The getters hand out the button's own pointers, so a script must not
    // keep them past the button.
    cls.Def("SetAnimationDefault", &CButtonObject::SetAnimationDefault, Lua::AdoptIntoSlot<2>())
        .Def("SetAnimationOver", &CButtonObject::SetAnimationOver, Lua::AdoptIntoSlot<2>())
        .Def("SetAnimationDown", &CButtonObject::SetAnimationDown, Lua::AdoptIntoSlot<2>())
        .Def("SetAnimationBeforeOver", &CButtonObject::SetAnimationBeforeOver, Lua::AdoptIntoSlot<2>())
        .Def("SetAnimationAfterOver", &CButtonObject::SetAnimationAfterOver, Lua::AdoptIntoSlot<2>())
        .Def("GetAnimationDefault", &CButtonObject::GetAnimationDefault)
        .Def("GetAnimationOver", &CButtonObject::GetAnimationOver)
        .Def("GetAnimationDown", &CButtonObject::GetAnimationDown)
        .Def("GetAnimationBeforeOver", &CButtonObject::GetAnimationBeforeOver)
        .Def("GetAnimationAfterOver", &CButtonObject::GetAnimationAfterOver)
        .Def("AddAnimationOverSmooth", &AddAnimationOverSmooth, Lua::AdoptIntoSlot<2>())
        .Def("SetAnimationInertia", &CButtonObject::SetAnimationInertia)
        .Def("IsAnimationInertia", &CButtonObject::IsAnimationInertia)
        .Def("SetAnimationSynchronous", &CButtonObject::SetAnimationSynchronous)
        .Def("IsAnimationSynchronous", &CButtonObject::IsAnimationSynchronous)
        .Def("SetPlayAnimAfterOverAfterAnimBeforeOverOnly",
             &CButtonObject::SetPlayAnimAfterOverAfterAnimBeforeOverOnly)
        .Def("IsPlayAnimAfterOverAfterAnimBeforeOverOnly",
             &CButtonObject::IsPlayAnimAfterOverAfterAnimBeforeOverOnly);
}

void DefStates(Lua::CClass<CButtonObject>& cls)
{
    // Plain forwarding to the button's setters and getters. SetPressedState forces the down look
    // until it is cleared.
    cls.Def("GetCaption", &CButtonObject::GetCaption)
        .Def("SetMouseOverScale", &CButtonObject::SetMouseOverScale)
        .Def("SetActiveMode", &CButtonObject::SetActiveMode)
        .Def("IsActiveMode", &CButtonObject::IsActiveMode)
        .Def("IsSmoothActiveMode", &CButtonObject::IsSmoothActiveMode)
        .Def("SetPressedStateDuration", &CButtonObject::SetPressedStateDuration)
        .Def("GetPressedStateDuration", &CButtonObject::GetPressedStateDuration)
        .Def("SetPressedState", &CButtonObject::SetPressedState)
        .Def("IsPressedState", &CButtonObject::IsPressedState)
        .Def("UseRectHitTestOnly", &CButtonObject::UseRectHitTestOnly)
        .Def("UseRectAndTextureHitTest", &CButtonObject::UseRectAndTextureHitTest)
        .Def("DisableIfHidden", &CButtonObject::DisableIfHidden);
}

void DefHandlers(Lua::CClass<CButtonObject>& cls)
{
    // Each prefix gets its own family of adder methods, all writing into the manager the accessor
    // returns.
    DefProviderAdders(cls, "AddEventHandlerOnEnter", &EnterHandlersOf);
    DefProviderAdders(cls, "AddEventHandlerOnLeave", &LeaveHandlersOf);
    // Clearing drops every handler added under that name, whichever adder added it.
    cls.Def("ClearEventHandlerOnEnter", [](CButtonObject& button) { button.GetEnterHandlers().Clear(); })
        .Def("ClearEventHandlerOnLeave", [](CButtonObject& button) { button.GetLeaveHandlers().Clear(); });
}

} // namespace

void RegisterButtonObjectScript(lua_State* state)
{
    // The listener class gets its base first, so a script object made from it can be passed where
    // a widget listener is wanted.
    Lua::CClass<IButtonListener>(state, "IButtonListener").Base<IWidgetListener>();
    Lua::CClass<CButtonObject> cls(state, "CButtonObject");
    cls.Base<CWidgetObject>();
    DefAnimations(cls);
    DefStates(cls);
    DefHandlers(cls);
    // All three animation arguments are adopted, matching the constructor, which takes them over.
    Lua::Function(state, "CreateButton", &CreateButton, Lua::Adopt<1>(), Lua::Adopt<2>(), Lua::Adopt<3>());
}

} // namespace ZAV
