#include "Engine/Widgets/Slider.h"

#include "Engine/Animation/Animation.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Render/RenderClipper.h"
#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/WidgetInput.h"
#include "Engine/Widgets/WidgetList.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

float ClampValue(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

CSlider::CSlider() : CWidgetObject(nullptr)
{
}

CSlider::~CSlider()
{
    // A thumb that outlives the slider (a script hung it elsewhere) must not go on holding the
    // mouse for a drag that will never end.
    if (dragging_)
        CancelDrag();
}

void CSlider::SetValue(float value)
{
    value_ = ClampValue(value);
}

void CSlider::SetThumbSize(int size)
{
    thumbSize_ = std::max(0, size);
}

void CSlider::SetThumbAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(thumbAnimation_, animation);
}

void CSlider::SetFillAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(fillAnimation_, animation);
}

void CSlider::SetBackgroundAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(backgroundAnimation_, animation);
}

void CSlider::SetThumbButton(CButtonObject* button)
{
    CButtonObject* former = thumbButton_.Get();
    if (button == former)
        return;
    // The former thumb is let go as the end of the drag would let it go; the drag goes on with
    // the new one, which stays out of the way until it ends.
    if (dragging_ && former) {
        SetThumbPressed(false);
        former->SetIgnoreHitTest(false);
    }
    thumbButton_.Reset(button);
    if (button == nullptr)
        return;
    if (dragging_)
        button->SetIgnoreHitTest(true);
    button->AttachInPlace(this);
    PlaceThumbButton();
}

float CSlider::TrackLength() const
{
    if (!IsRectSet())
        return 0.0f;
    return horizontal_ ? GetRect().Width() : GetRect().Height();
}

float CSlider::TrackStart() const
{
    const nreRect& rect = GetRect();
    return horizontal_ ? std::min(rect.x1, rect.x2) : std::min(rect.y1, rect.y2);
}

float CSlider::TrackTravel() const
{
    return std::max(0.0f, TrackLength() - static_cast<float>(thumbSize_));
}

float CSlider::GetThumbOffset() const
{
    const float value = (dragging_ && !continuous_) ? dragValue_ : value_;
    const float travel = TrackTravel();
    return -travel / 2.0f + travel * value;
}

float CSlider::MouseAlongTrack() const
{
    const IEngineServices& engine = GetEngineServices();
    return horizontal_ ? engine.GetMouseX() : engine.GetMouseY();
}

void CSlider::UpdateDragValue()
{
    const float along = MouseAlongTrack() - TrackStart();
    const float travel = TrackTravel();
    if (travel > 0.0f) {
        dragValue_ = ClampValue((along - static_cast<float>(thumbSize_) / 2.0f) / travel);
        return;
    }
    // A track no longer than its thumb leaves the thumb no room: its two halves choose the ends.
    dragValue_ = along < TrackLength() / 2.0f ? 0.0f : 1.0f;
}

void CSlider::StartDrag()
{
    dragging_ = true;
    dragValue_ = value_;
    if (CButtonObject* thumb = thumbButton_.Get())
        thumb->SetIgnoreHitTest(true);
}

void CSlider::EndDrag()
{
    UpdateDragValue();
    if (CButtonObject* thumb = thumbButton_.Get())
        thumb->SetIgnoreHitTest(false);
    dragging_ = false;
    value_ = ClampValue(dragValue_);
    SendAction();
}

void CSlider::ContinueDrag()
{
    UpdateDragValue();
    if (!continuous_)
        return;
    value_ = dragValue_;
    SendAction();
}

void CSlider::CancelDrag()
{
    dragging_ = false;
    if (CButtonObject* thumb = thumbButton_.Get()) {
        SetThumbPressed(false);
        thumb->SetIgnoreHitTest(false);
    }
}

void CSlider::SetThumbPressed(bool pressed)
{
    if (CButtonObject* thumb = thumbButton_.Get()) {
        thumb->SetPressedState(pressed);
        thumb->SetPressed(pressed);
        thumb->SetHoldsMouse(pressed);
    }
}

void CSlider::OnLeftButton(bool down)
{
    SetThumbPressed(down);
    if (down)
        StartDrag();
    else if (dragging_)
        EndDrag();
}

void CSlider::RefreshMouseOver()
{
    CWidgetObject::RefreshMouseOver();
    if (dragging_ && (IsPaused() || !IsWidgetEnabled()))
        CancelDrag();
}

void CSlider::Update(float dt, InputContext& input)
{
    CWidgetObject::Update(dt, input);
    FollowThumbPress(input);
    if (dragging_)
        ContinueDrag();
    ProcessArrowKeys(input);
    PlaceThumbButton();
}

void CSlider::FollowThumbPress(InputContext& input)
{
    CButtonObject* thumb = thumbButton_.Get();
    if (!dragging_) {
        // The user pressed the thumb itself.
        if (thumb && thumb->IsPressed() &&
            (input.widget == nullptr || input.widget == this || input.widget == thumb)) {
            SetThumbPressed(true);
            StartDrag();
            if (IsAcceptUserInput())
                input.widget = this;
        }
        return;
    }
    // The thumb ignores hits during the drag and every other widget yields to it, this one
    // included: the release is seen here. A drag that lost its thumb, or whose release another
    // widget on top kept from the slider, ends here as well.
    if (!IsKeyHeld(nreKey::LButton)) {
        OnLeftButton(false);
        if (IsAcceptUserInput())
            input.widget = this;
    }
}

void CSlider::ProcessArrowKeys(InputContext& input)
{
    // A shortcut that fired in this pass had the key.
    if (dragging_ || input.shortcutTaken || !IsWidgetEnabled())
        return;
    CButtonObject* thumb = thumbButton_.Get();
    if (input.widget != nullptr && input.widget != this && input.widget != thumb)
        return;
    if (!IsMouseOver() && !(thumb && thumb->IsMouseOver()))
        return;
    float step = 0.0f;
    if (IsKeyWentDown(horizontal_ ? nreKey::Left : nreKey::Up))
        step -= kKeyStep;
    if (IsKeyWentDown(horizontal_ ? nreKey::Right : nreKey::Down))
        step += kKeyStep;
    const float before = value_;
    value_ = ClampValue(value_ + step);
    if (value_ != before)
        SendAction();
}

void CSlider::PlaceThumbButton()
{
    if (CButtonObject* thumb = thumbButton_.Get()) {
        const float offset = GetThumbOffset();
        thumb->SetXY(horizontal_ ? offset : 0.0f, horizontal_ ? 0.0f : offset);
    }
}

void CSlider::Render()
{
    if (!IsRectSet())
        return;
    nreRect track = GetRect();
    track.OrderCorners();
    const float centreX = (track.x1 + track.x2) / 2.0f;
    const float centreY = (track.y1 + track.y2) / 2.0f;
    const float opacity = GetScreenOpacity();
    const float offset = GetThumbOffset();
    if (CAnimation* background = backgroundAnimation_.get()) {
        CWidgetAnimationFade fade(*background, opacity);
        background->RenderStretched(track.x1, track.y1, track.x2, track.y2);
    }
    if (fillAnimation_)
        RenderFill(centreX, centreY, offset);
    if (CAnimation* thumb = thumbAnimation_.get()) {
        CWidgetAnimationFade fade(*thumb, opacity);
        thumb->RenderEx(centreX + (horizontal_ ? offset : 0.0f), centreY + (horizontal_ ? 0.0f : offset), 0.0f,
                        1.0f, 1.0f);
    }
}

void CSlider::RenderFill(float centreX, float centreY, float offset)
{
    nreRect track = GetRect();
    track.OrderCorners();
    const float filled = TrackLength() / 2.0f + offset;
    nreRect part = horizontal_ ? nreRect(track.x1, track.y1, track.x1 + filled, track.y2)
                               : nreRect(track.x1, track.y1, track.x2, track.y1 + filled);
    // The fill stays inside the slider's own clip rectangle too (a screen's, handed down).
    if (IsClippingSet()) {
        nreRect own = GetClippingRect();
        own.OrderCorners();
        part = nreRect(std::max(part.x1, own.x1), std::max(part.y1, own.y1), std::min(part.x2, own.x2),
                       std::min(part.y2, own.y2));
    }
    if (part.x2 <= part.x1 || part.y2 <= part.y1)
        return;
    CRenderClipper clipper;
    clipper.SetClippingRect(part.x1, part.y1, part.x2 - part.x1, part.y2 - part.y1);
    clipper.Push();
    {
        CWidgetAnimationFade fade(*fillAnimation_, GetScreenOpacity());
        fillAnimation_->RenderEx(centreX, centreY, 0.0f, 1.0f, 1.0f);
    }
    clipper.Pop();
    // A popped rectangle stays applied until the next push decides otherwise, and would cut the
    // thumb drawn next: a clean push drops it and applies the enclosing rectangle again.
    CRenderClipper().Push();
}

CSlider* CreateSlider()
{
    auto slider = std::make_unique<CSlider>();
    AddToWidgetList(slider.get());
    return ManageNewObject(std::move(slider));
}

} // namespace ZAV
