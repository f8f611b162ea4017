/*
 * Implements a clickable button widget that adopts up to five state animations and a list of
 * fading overlay animations, and tracks the pointer, the press and a rest timer. OnLeftButton and
 * SetMouseOver turn pointer input into the pressed and over states, calling the script handlers,
 * the widget base and the button listener in a fixed order. After a release, IsWidgetEnabled
 * refuses input while the rest timer stays above zero. HitTest decides from the over animation's
 * shape or the widget rectangle. Render draws the current animation and every overlay with one
 * shared tint and scale.
 */
#include "Engine/Widgets/ButtonObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetListeners.h"
#include "Engine/Widgets/WidgetsModule.h"
#include "Graphic/DrawingUtilities.h"
#include "Graphic/GraphicUtilities.h"
#include "Helpers/RunRanges.h"
#include "Helpers/Log.h"
#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include <numbers>

namespace ZAV {

namespace {

constexpr float kCaptionZ = 1.0f;
constexpr float kButtonZ = 1.0f;

// The widget base gets the same listener through its IWidgetListener base; a null listener stays
// null.
IWidgetListener* WidgetPartOf(IButtonListener* listener)
{
    return listener ? static_cast<IWidgetListener*>(listener) : nullptr;
}

} // namespace

CButtonObject::CButtonObject(CAnimation* animationDefault, CAnimation* animationOver, CAnimation* animationDown,
                             const std::string& name, IButtonListener* listener)
    : CWidgetObject(WidgetPartOf(listener)),
      buttonListener_(listener),
      enterHandlers_(std::make_unique<CScriptInvokeProviderManager>()),
      leaveHandlers_(std::make_unique<CScriptInvokeProviderManager>())
{
    // All three are checked before any is taken: a refused one leaves every one with its giver.
    EnsureWidgetAnimationsAdoptable({animationDefault, animationOver, animationDown});
    SetName(name);
    SetXY(0.0f, 0.0f);
    SetZ(kButtonZ);
    if (animationDefault)
        SetAnimationDefault(animationDefault);
    if (animationOver)
        SetAnimationOver(animationOver);
    if (animationDown)
        SetAnimationDown(animationDown);
}

CButtonObject::~CButtonObject() = default;

void CButtonObject::ReplaceStateAnimation(WidgetAnimationPtr& slot, CAnimation* newAnimation)
{
    // A null animation fails the check, which reports it and leaves the slot as it was.
    if (!ZAV_CHECK(kButtonObjectModule, newAnimation))
        return;
    // The same animation again would otherwise be freed while the slot still shows it.
    if (newAnimation == slot.get())
        return;
    WidgetAnimationPtr adopted = AdoptWidgetAnimation(newAnimation);
    // If the slot held the shown animation, currentAnimation_ is cleared before the assignment
    // frees the old one and is pointed at the new one afterwards, so it never refers to a freed
    // animation. A slot that is not shown leaves currentAnimation_ alone.
    const bool wasCurrent = slot.get() == currentAnimation_;
    if (wasCurrent)
        currentAnimation_ = nullptr;
    slot = std::move(adopted);
    slot->Play();
    if (wasCurrent)
        currentAnimation_ = slot.get();
}

void CButtonObject::SetAnimationDefault(CAnimation* anim)
{
    ReplaceStateAnimation(animationDefault_, anim);
}

void CButtonObject::SetAnimationOver(CAnimation* anim)
{
    ReplaceStateAnimation(animationOver_, anim);
}

void CButtonObject::SetAnimationDown(CAnimation* anim)
{
    ReplaceStateAnimation(animationDown_, anim);
}

void CButtonObject::SetAnimationBeforeOver(CAnimation* anim)
{
    const CAnimation* before = animationBeforeOver_.get();
    ReplaceStateAnimation(animationBeforeOver_, anim);
    // Restarts only when the slot now holds this new animation; null or the same animation again
    // restarts nothing.
    if (anim != nullptr && anim != before && animationBeforeOver_.get() == anim)
        PlayOnceForwards(anim);
}

void CButtonObject::SetAnimationAfterOver(CAnimation* anim)
{
    const CAnimation* before = animationAfterOver_.get();
    ReplaceStateAnimation(animationAfterOver_, anim);
    if (anim != nullptr && anim != before && animationAfterOver_.get() == anim)
        PlayOnceForwards(anim);
}

void CButtonObject::PlayOnceForwards(CAnimation* animation)
{
    animation->SetMode(0);
    animation->SetFrame(0);
}

bool CButtonObject::AddAnimationOverSmooth(CAnimation* anim, float fadeTime, float offsetX, float offsetY)
{
    if (!ZAV_CHECK(kButtonObjectModule, anim) ||
        !IsInRunRange(fadeTime, kRunDurationRange, kButtonObjectModule, GetName(), "fade time"))
        return false;
    // Adding an animation already in the list succeeds without change, and its first fade time and
    // offsets stay.
    for (const SmoothOverAnimation& smooth : smoothOverAnimations_)
        if (smooth.animation.get() == anim)
            return true;
    SmoothOverAnimation smooth;
    smooth.animation = AdoptWidgetAnimation(anim);
    smooth.fadeTime = fadeTime;
    smooth.offsetX = offsetX;
    smooth.offsetY = offsetY;
    smooth.animation->Play();
    smoothOverAnimations_.push_back(std::move(smooth));
    return true;
}

// A pressed state that never runs out would keep the button disabled for good.
void CButtonObject::SetPressedStateDuration(float seconds)
{
    // An out-of-range value is reported by IsInRunRange, and the earlier duration stays.
    if (IsInRunRange(seconds, kRunDurationRange, kButtonObjectModule, GetName(), "pressed state duration"))
        pressedStateDuration_ = seconds;
}

void CButtonObject::SetActiveMode(bool active, bool smooth)
{
    activeMode_ = active;
    smoothActiveMode_ = smooth;
}

CTextObject* CButtonObject::GetCaption()
{
    // The caption is made on the first call, named after the button with "_caption" and held in
    // caption_. A failed creation returns null, and the next call tries again.
    if (CTextObject* caption = caption_.Get())
        return caption;
    CTextObject* caption = CreateOwnedTextObject(GetName() + "_caption", this);
    if (caption == nullptr)
        return nullptr;
    caption->SetZ(kCaptionZ);
    caption_.Reset(caption);
    return caption;
}

bool CButtonObject::IsWidgetEnabled() const
{
    // The rest timer set on release keeps the button disabled until the timer reaches zero or
    // below.
    return CWidgetObject::IsWidgetEnabled() && pressedStateTimer_ <= 0.0f;
}

// Resting after its own click the button takes no press, but what lies behind it must not have
// the pointer meanwhile: it would be entered and left under the button, and a quick second click
// would reach it through the button.
bool CButtonObject::KeepsPointerFromBehind() const
{
    return CWidgetObject::IsWidgetEnabled();
}

void CButtonObject::OnLeftButton(bool down)
{
    // A press on a paused or disabled button is ignored entirely: pressed_, the timer and the
    // listener stay untouched.
    if (IsPaused() || !IsEnabled())
        return;
    pressed_ = down;
    if (down) {
        if (IButtonListener* listener = ButtonListener())
            listener->OnButtonPress(this);
    } else {
        // Release starts the rest. With a duration of 0.5, the timer becomes 0.5, and
        // IsWidgetEnabled stays false until the timer is counted down to zero.
        pressedStateTimer_ = pressedStateDuration_;
        if (IButtonListener* listener = ButtonListener())
            listener->OnButtonDepress(this);
    }
    // The base handler runs only after the listener has heard of the press or release.
    CWidgetObject::OnLeftButton(down);
}

void CButtonObject::SetMouseOver(bool over)
{
    // Only entering is refused while paused or disabled. Leaving always goes through, so the over
    // state cannot stay set on a button that became disabled under the pointer.
    if (over && (IsPaused() || !IsEnabled()))
        return;
    // A repeated state returns here, so the handlers and the listener fire once per change.
    if (over == IsMouseOver())
        return;
    (over ? enterHandlers_ : leaveHandlers_)->InvokeAll(this);
    NotifyMouseOver(over);
    if (IButtonListener* listener = ButtonListener()) {
        // IsMouseOver is read after NotifyMouseOver, so the listener gets the state the base now
        // holds.
        if (IsMouseOver())
            listener->OnButtonMouseEnter(this);
        else
            listener->OnButtonMouseLeave(this);
    }
    if (CTextObject* caption = caption_.Get())
        caption->SetMouseOver(over);
}

bool CButtonObject::HitTest(float x, float y)
{
    if (IsHitTestIgnored() || !IsPointerUsable() || !IsVisible() || GetScreenOpacity() == 0.0f)
        return false;
    // The over animation's shape is used whenever it exists, so the hit area does not change with
    // the state being shown.
    CAnimation* shape = animationOver_ ? animationOver_.get() : currentAnimation_;
    // With no shape, the rectangle alone decides. In rect-only mode, a point inside the rectangle
    // is a hit and one outside is not. In rect-and-texture mode, a point inside is a hit and one
    // outside falls through to the pixel test.
    if (shape == nullptr || useRectAndTextureHitTest_ || useRectHitTestOnly_) {
        const bool inRect = CWidgetObject::HitTest(x, y);
        if (shape == nullptr || inRect)
            return inRect;
        if (useRectHitTestOnly_)
            return false;
    }
    // A shape whose colour has alpha zero is fully transparent and is never hit.
    if ((shape->GetColor(0) >> 24) == 0)
        return false;
    const SSpritePlacement placement{GetScreenX(), GetScreenY(), GetScreenAngle(), GetScreenScaleX(),
                                     GetScreenScaleY()};
    return HitTestObjectPixel(*shape, placement, x, y);
}

void CButtonObject::RefreshMouseOver()
{
    CWidgetObject::RefreshMouseOver();
    // pressed_ is cleared only on an unpaused, enabled button whose rest has ended.
    if (!IsPaused() && CWidgetObject::IsWidgetEnabled() && pressedStateTimer_ <= 0.0f)
        pressed_ = false;
}

void CButtonObject::Render()
{
    if (currentAnimation_ == nullptr)
        return;
    // A disabled button is drawn greyed.
    constexpr uint32_t kEnabledTint = 0xFF;
    constexpr uint32_t kDisabledTint = 0xA0;
    const uint32_t tint = IsEnabled() ? kEnabledTint : kDisabledTint;
    // The over scale applies only to an enabled button under the pointer.
    const float scale = (IsEnabled() && IsMouseOver()) ? mouseOverScale_ : 1.0f;
    const float opacity = GetScreenOpacity();
    const float x = GetScreenX();
    const float y = GetScreenY();
    RenderAnimation(*currentAnimation_, x, y, opacity, tint, scale);
    for (SmoothOverAnimation& smooth : smoothOverAnimations_) {
        // An overlay's opacity follows time divided by fade time: 0.25 s into a 0.5 s fade draws
        // it at half the button's opacity, and a zero fade time draws nothing.
        const float fade = smooth.fadeTime > 0.0f ? smooth.time / smooth.fadeTime : 0.0f;
        RenderAnimation(*smooth.animation, x + smooth.offsetX, y + smooth.offsetY, fade * opacity, tint, scale);
    }
}

void CButtonObject::RenderAnimation(CAnimation& animation, float x, float y, float alphaFactor, uint32_t tint,
                                    float scale)
{
    // The sprite's own colour setter: the animation's takes hexadecimal text.
    nreSprite& sprite = animation;
    // The sprite's own colour is saved and restored around the draw, so the tint never sticks and
    // HitTest still reads the real alpha. For example, 0x80FF0000 with the disabled tint 0xA0
    // becomes 0x80A0A0A0 before the alpha is scaled.
    const uint32_t saved = sprite.GetColor(0);
    const uint32_t tinted = (saved & 0xFF000000u) | (tint << 16) | (tint << 8) | tint;
    sprite.SetColor(ScaleAlpha(tinted, alphaFactor));
    // The screen angle is in degrees, while the sprite takes radians.
    sprite.RenderEx(x, y, GetScreenAngle() * std::numbers::pi_v<float> / 180.0f, GetScreenScaleX() * scale,
                    GetScreenScaleY() * scale);
    sprite.SetColor(saved);
}

CButtonObject* CreateButton(CAnimation* animationDefault, CAnimation* animationOver, CAnimation* animationDown,
                            const std::string& name, IButtonListener* listener)
{
    auto button = std::make_unique<CButtonObject>(animationDefault, animationOver, animationDown, name, listener);
    // The button joins the widget list while the unique_ptr still holds it; ManageNewObject then
    // takes it and returns the pointer the caller keeps.
    AddToWidgetList(button.get());
    return ManageNewObject(std::move(button));
}

} // namespace ZAV
