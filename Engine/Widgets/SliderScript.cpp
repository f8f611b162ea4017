/*
 * Makes sliders available to Lua scripts: one call registers the CSlider class on top of its
 * CWidgetObject base, along with its value, thumb, animation, drag and orientation methods, plus
 * the global factory CreateSlider.
 */
#include "Engine/Widgets/SliderScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/Slider.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterSliderScript(lua_State* state)
{
    // The three animation setters carry AdoptIntoSlot<2>, because the slider takes over the
    // animation it is passed and frees the one it replaces.
    Lua::CClass<CSlider>(state, "CSlider")
        .Base<CWidgetObject>()
        .Def("GetValue", &CSlider::GetValue)
        .Def("SetValue", &CSlider::SetValue)
        .Def("GetThumbSize", &CSlider::GetThumbSize)
        .Def("SetThumbSize", &CSlider::SetThumbSize)
        .Def("SetThumbAnimation", &CSlider::SetThumbAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetFillAnimation", &CSlider::SetFillAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetBackgroundAnimation", &CSlider::SetBackgroundAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetThumbButton", &CSlider::SetThumbButton)
        .Def("IsDragging", &CSlider::IsDragging)
        .Def("SetContinuous", &CSlider::SetContinuous)
        .Def("IsContinuous", &CSlider::IsContinuous)
        .Def("SetVerticalOrientation", &CSlider::SetVerticalOrientation);
    // Scripts get null back when there is no object manager.
    Lua::Function(state, "CreateSlider", &CreateSlider);
}

} // namespace ZAV
