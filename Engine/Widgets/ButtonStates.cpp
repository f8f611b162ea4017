/*
 * Runs the button's state machine each frame. Update first counts down the rest after a release
 * and keeps the pointer while it lasts. Otherwise it lets the widget base handle input, steps the
 * animations, and picks the next look with ChooseTargetAnimation, which also moves overState_ and
 * the fade time of the smooth over animations. SwitchToAnimation then moves to that look, either
 * from the current frame or from the start. The state machine runs only when the default, over and
 * down animations are all set.
 */
#include "Engine/Widgets/ButtonObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/EngineServices.h"
#include "Engine/Widgets/WidgetInput.h"

#include <algorithm>

namespace ZAV {

namespace {

// A reverse animation ends on its first frame, any other on its last.
bool IsFinished(const CAnimation& animation)
{
    // For example, a forward animation of 8 frames is finished on frame 7, a reverse one on frame
    // 0.
    if (animation.GetMode() & nreAnimation::ModeReverse)
        return animation.GetFrame() == 0;
    return animation.GetFrame() == animation.GetFrames() - 1;
}

int FirstFrameOf(const CAnimation& animation)
{
    // A reverse animation of 8 frames starts on frame 7.
    return (animation.GetMode() & nreAnimation::ModeReverse) ? animation.GetFrames() - 1 : 0;
}

} // namespace

void CButtonObject::UpdatePressedState(float dt, InputContext& input)
{
    // Not resting, so there is nothing to count down.
    if (pressedStateTimer_ <= 0.0f)
        return;
    pressedStateTimer_ -= dt;
    if (pressedStateTimer_ > 0.0f)
        return;
    // When the rest ends, the mouse-over flag is worked out again, because it could not follow the
    // pointer during the rest. If another widget already holds the pointer in this pass, the
    // button only drops its over look.
    if (input.widget == nullptr || input.widget == this) {
        const IEngineServices& engine = GetEngineServices();
        SetMouseOver(HitTest(engine.GetMouseX(), engine.GetMouseY()));
    } else if (IsMouseOver()) {
        SetMouseOver(false);
    }
}

// The pointer that stays on the resting button is still the button's, as it would be were the
// button not resting: the widgets that the pass reaches later leave it alone.
void CButtonObject::KeepPointerWhileResting(InputContext& input)
{
    // All five conditions must hold; a disabled or non-accepting button lets the pointer pass
    // through to what lies behind it.
    if (IsMouseOver() && KeepsPointerFromBehind() && IsAcceptUserInput() &&
        (input.widget == nullptr || input.widget == this) && IsPointerOnItInFront())
        input.widget = this;
}

void CButtonObject::Update(float dt, InputContext& input)
{
    if (disableIfHidden_ && !IsVisible())
        return;
    // While frozen after a release the button takes no input and its animations stand still.
    UpdatePressedState(dt, input);
    if (pressedStateTimer_ > 0.0f) {
        KeepPointerWhileResting(input);
        return;
    }
    CWidgetObject::Update(dt, input);
    // If the base update started a rest (a release handled there), the frame ends here, and the
    // look of that frame stays.
    if (pressedStateTimer_ > 0.0f)
        return;
    AdvanceAnimations(dt);
    if (!animationDown_ || !animationOver_ || !animationDefault_)
        return;
    const int previous = overState_;
    // Every smooth time loses dt here. The over branch of ChooseTargetAnimation adds 2·dt, so it
    // grows only while the over look is on. The clamp then holds it in 0..fadeTime: with a
    // fadeTime of 0.5 and a dt of 0.1, five over frames reach 0.5.
    for (SmoothOverAnimation& smooth : smoothOverAnimations_)
        smooth.time -= dt;
    CAnimation* target = ChooseTargetAnimation(dt, previous);
    for (SmoothOverAnimation& smooth : smoothOverAnimations_)
        smooth.time = std::clamp(smooth.time, 0.0f, std::max(0.0f, smooth.fadeTime));
    // On the first run the chosen look is taken as it is, with no frame carried over and nothing
    // rewound.
    if (currentAnimation_ == nullptr)
        currentAnimation_ = target;
    if (target == currentAnimation_)
        return;
    SwitchToAnimation(target, previous);
}

void CButtonObject::AdvanceAnimations(float dt)
{
    if (currentAnimation_)
        currentAnimation_->Update(dt);
    for (SmoothOverAnimation& smooth : smoothOverAnimations_)
        smooth.animation->Update(dt);
}

CAnimation* CButtonObject::ChooseTargetAnimation(float dt, int previous)
{
    const bool enabled = IsEnabled();
    CAnimation* target = nullptr;
    // A left button held from a press that began elsewhere keeps the normal look.
    const bool heldFromElsewhere = IsKeyHeld(nreKey::LButton) && !IsLeftButtonPressed();
    // A forced pressedState_ shows the down look even when the button is disabled or the pointer
    // is off it.
    if ((enabled && IsMouseOver() && pressed_) || pressedState_) {
        target = animationDown_.get();
        overState_ = Normal;
    } else if (enabled && (activeMode_ || (IsMouseOver() && !heldFromElsewhere))) {
        // From any state but Over, the before-over transition is started first.
        if (overState_ == Normal || overState_ == BeforeOver || overState_ == AfterOver) {
            target = animationBeforeOver_.get();
            overState_ = BeforeOver;
        }
        // It counts as done when it is missing or has stopped playing. In active mode without
        // smoothing it is skipped at once.
        const bool beforeOverDone =
            !animationBeforeOver_ || !animationBeforeOver_->IsPlaying() || (activeMode_ && !smoothActiveMode_);
        if ((overState_ == BeforeOver || overState_ == Over) && beforeOverDone) {
            target = animationOver_.get();
            overState_ = Over;
        }
        if (target == nullptr)
            target = animationOver_.get();
        // Net gain of dt a frame against the loss every frame takes.
        for (SmoothOverAnimation& smooth : smoothOverAnimations_)
            smooth.time += 2.0f * dt;
    } else {
        // Leaving from any over state passes through the after-over transition.
        if (overState_ == BeforeOver || overState_ == Over || overState_ == AfterOver) {
            target = animationAfterOver_.get();
            overState_ = AfterOver;
        }
        // With that flag on, leaving from the full Over state goes straight to the default look.
        // Only a leave during the before-over transition plays after-over.
        const bool afterOverDone = !animationAfterOver_ || !animationAfterOver_->IsPlaying() ||
                                   (previous == Over && playAnimAfterOverAfterAnimBeforeOverOnly_);
        if (overState_ == Normal || (overState_ == AfterOver && afterOverDone)) {
            target = animationDefault_.get();
            overState_ = Normal;
        }
        if (target == nullptr)
            target = animationDefault_.get();
    }
    return target;
}

void CButtonObject::SwitchToAnimation(CAnimation* target, int previous)
{
    CAnimation* current = currentAnimation_;
    const bool currentFinished = IsFinished(*current);
    // Frames carry over only while the current look is still playing and the frame number exists
    // in the target. For example, frame 5 carries into an 8-frame target, but a 4-frame target
    // starts on its first frame. Going from Over to AfterOver always restarts.
    const bool continueFrame = !currentFinished && animationSynchronous_ &&
                               current->GetFrame() < target->GetFrames() &&
                               !(previous == Over && overState_ == AfterOver);
    target->SetFrame(continueFrame ? current->GetFrame() : FirstFrameOf(*target));
    // With inertia on, the current look plays to its end before the switch happens, unless the
    // target is the down look. The target's frame is still set on each such frame.
    if (animationInertia_ && !currentFinished && target != animationDown_.get())
        return;
    // Rewound for its next use.
    current->Play();
    currentAnimation_ = target;
}

} // namespace ZAV
