/*
 * Binds the progress bar to Lua as "CProgressBar", on top of the CWidgetObject binding, and adds
 * the global CreateProgressBar, which takes whether the bar is horizontal.
 */
#include "Engine/Widgets/ProgressBarScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/ProgressBar.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterProgressBarScript(lua_State* state)
{
    // GetCurrentProgressRect goes through a lambda, so the script gets the rectangle as a copy
    // rather than a reference into the bar. Both animation setters adopt their animation, because
    // the bar frees the one it held before.
    Lua::CClass<CProgressBar>(state, "CProgressBar")
        .Base<CWidgetObject>()
        .Def("SetProgress", &CProgressBar::SetProgress)
        .Def("GetProgress", &CProgressBar::GetProgress)
        .Def("SetCurrentProgress", &CProgressBar::SetCurrentProgress)
        .Def("SetProgressSpeed", &CProgressBar::SetProgressSpeed)
        .Def("GetProgressSpeed", &CProgressBar::GetProgressSpeed)
        .Def("SetProgressAnimation", &CProgressBar::SetProgressAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetBackgroundAnimation", &CProgressBar::SetBackgroundAnimation, Lua::AdoptIntoSlot<2>())
        .Def("GetProgressAnimation", &CProgressBar::GetProgressAnimation)
        .Def("GetCurrentProgressRect", [](const CProgressBar& bar) { return bar.GetCurrentProgressRect(); })
        .Def("SetHorizontalMargin", &CProgressBar::SetHorizontalMargin)
        .Def("GetHorizontalMargin", &CProgressBar::GetHorizontalMargin)
        .Def("SetVerticalMargin", &CProgressBar::SetVerticalMargin)
        .Def("GetVerticalMargin", &CProgressBar::GetVerticalMargin);
    // Returns null when there is no object manager.
    Lua::Function(state, "CreateProgressBar", &CreateProgressBar);
}

} // namespace ZAV
