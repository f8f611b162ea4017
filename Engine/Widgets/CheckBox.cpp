/*
 * A two-state check box widget: a release with the pointer on its hit rectangle flips the flag,
 * and the base then handles the click. Render draws the look that matches the flag, faded with the
 * screen. Update logs, once, a shown check box that has an animation but no rectangle, since
 * HitTest then never takes its clicks.
 */
#include "Engine/Widgets/CheckBox.h"

#include "Engine/Animation/Animation.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/WidgetList.h"
#include "Helpers/Log.h"

namespace ZAV {

// Made with no listener.
CCheckBox::CCheckBox() : CWidgetObject(nullptr)
{
}

CCheckBox::~CCheckBox() = default;

void CCheckBox::SetOnAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(onAnimation_, animation);
}

void CCheckBox::SetOffAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(offAnimation_, animation);
}

void CCheckBox::Update(float dt, InputContext& input)
{
    // missingRectReported_ keeps the warning to one per check box. A box with no animations, or a
    // hidden one, is not reported.
    if (!missingRectReported_ && !IsRectSet() && (onAnimation_ || offAnimation_) && IsVisible()) {
        missingRectReported_ = true;
        CLog::GetInstance().Warning(GetName() +
                                    " - check box without a hit rectangle takes no clicks: give it one with "
                                    "SetRect(x, y, width, height).");
    }
    CWidgetObject::Update(dt, input);
}

void CCheckBox::OnLeftButton(bool down)
{
    if (IsPaused() || !IsEnabled())
        return;
    // Only the release toggles, and only with the pointer still on it, so a press dragged off the
    // box changes nothing.
    if (!down) {
        const IEngineServices& engine = GetEngineServices();
        if (HitTest(engine.GetMouseX(), engine.GetMouseY()))
            checked_ = !checked_;
    }
    // The toggle comes before the base call, which is why the action sees the new value.
    CWidgetObject::OnLeftButton(down);
}

void CCheckBox::Render()
{
    // Checked without an on look shows the off look.
    CAnimation* look = (checked_ && onAnimation_) ? onAnimation_.get() : offAnimation_.get();
    if (look == nullptr)
        return;
    // Both looks fade with the screen they are on, and both dim when disabled.
    const float alpha = GetScreenOpacity() * (IsEnabled() ? 1.0f : kDisabledAlpha);
    // The fade object lives to the end of Render, past the draw below.
    CWidgetAnimationFade fade(*look, alpha);
    look->RenderEx(GetScreenX(), GetScreenY(), 0.0f, 1.0f, 1.0f);
}

CCheckBox* CreateCheckBox()
{
    auto checkBox = std::make_unique<CCheckBox>();
    // Registered in the widget list before the object manager takes ownership.
    AddToWidgetList(checkBox.get());
    return ManageNewObject(std::move(checkBox));
}

} // namespace ZAV
