/*
 * Exposes widgets to the scripting state. It binds the listener type, the widget's setters and
 * queries, the action adders and the CreateWidget factory. CWidgetObject is declared with CObject
 * as its base, so script code can reach its object methods too.
 */
#include "Engine/Widgets/WidgetObjectScript.h"

#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

namespace {

CScriptInvokeProviderManager& ActionsOf(CWidgetObject& widget)
{
    // The AddAction adders reach the widget's action list through this function, since the list
    // sits behind a unique_ptr member.
    return widget.GetActions();
}

} // namespace

void RegisterWidgetObjectScript(lua_State* state)
{
    // The listener class is registered with no methods, only as a type.
    Lua::CClass<IWidgetListener>(state, "IWidgetListener");
    Lua::CClass<CWidgetObject> cls(state, "CWidgetObject");
    cls.Base<CObject>()
        .Def("SetRect", &CWidgetObject::SetRect)
        .Def("ClearActions", &CWidgetObject::ClearActions)
        .Def("GetTooltip", &CWidgetObject::GetTooltip)
        .Def("SetEnabled", &CWidgetObject::SetEnabled)
        .Def("IsEnabled", &CWidgetObject::IsEnabled)
        .Def("IsWidgetEnabled", &CWidgetObject::IsWidgetEnabled)
        .Def("IsTooltipPresent", &CWidgetObject::IsTooltipPresent)
        .Def("SetIgnoreHitTest", &CWidgetObject::SetIgnoreHitTest)
        .Def("IsHitTestIgnored", &CWidgetObject::IsHitTestIgnored)
        .Def("SetActionSound", &CWidgetObject::SetActionSound)
        .Def("SetMouseOverSound", &CWidgetObject::SetMouseOverSound)
        .Def("SetMouseOutSound", &CWidgetObject::SetMouseOutSound)
        .Def("SetKeyShortcut", [](CWidgetObject& widget, int key) { widget.SetKeyShortcut(key); })
        .Def("SetKeyShortcut",
             [](CWidgetObject& widget, int key, int modifiers) { widget.SetKeyShortcut(key, modifiers); })
        .Def("GetKeyShortcut", &CWidgetObject::GetKeyShortcut)
        .Def("GetKeyShortcutModifier", &CWidgetObject::GetKeyShortcutModifier)
        .Def("IsMouseOver", &CWidgetObject::IsMouseOver);
    // Every AddAction form is defined here through DefProviderAdders, against the widget's
    // provider manager.
    DefProviderAdders(cls, "AddAction", &ActionsOf);
    Lua::Function(state, "CreateWidget", &CreateWidget);
}

} // namespace ZAV
