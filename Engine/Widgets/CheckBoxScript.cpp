/*
 * Exposes the check box to Lua with its flag accessors, its two look setters and a global
 * CreateCheckBox that takes no arguments.
 */
#include "Engine/Widgets/CheckBoxScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/CheckBox.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterCheckBoxScript(lua_State* state)
{
    Lua::CClass<CCheckBox>(state, "CCheckBox")
        .Base<CWidgetObject>()
        .Def("IsChecked", &CCheckBox::IsChecked)
        .Def("SetChecked", &CCheckBox::SetChecked)
        .Def("SetOnAnimation", &CCheckBox::SetOnAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetOffAnimation", &CCheckBox::SetOffAnimation, Lua::AdoptIntoSlot<2>());
    Lua::Function(state, "CreateCheckBox", &CreateCheckBox);
}

} // namespace ZAV
