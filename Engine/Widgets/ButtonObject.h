#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Helpers/LivePointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

class CAnimation;
class CTextObject;
class IButtonListener;

// The push button: one of five state animations (default, over, down, and the transitions before
// and after the over look) chosen each frame by a small state machine, extra animations that
// fade in while the over look is on, an optional caption, script handlers run as the mouse
// enters and leaves, and an IButtonListener told about presses, releases and mouse-over changes.
// Its action fires on a release over it; after a release it stays frozen for a short time (one
// frame by default) with the down look before it looks at the mouse again, and keeps the pointer
// on it from what lies behind it meanwhile.
//
// The button owns every animation given to it; one animation can have one owner only.
class CButtonObject : public CWidgetObject {
public:
    enum EOverState : int { Normal = 0, BeforeOver = 1, Over = 2, AfterOver = 3 };

    static constexpr float kDefaultPressedStateDuration = 0.001f;

    // An animation the over look fades in, drawn at the button's position plus the offset.
    struct SmoothOverAnimation {
        WidgetAnimationPtr animation;
        float fadeTime = 0.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float time = 0.0f;
    };

    // Takes the three animations over (any may be null).
    CButtonObject(CAnimation* animationDefault, CAnimation* animationOver, CAnimation* animationDown,
                  const std::string& name, IButtonListener* listener);
    ~CButtonObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;
    void SetMouseOver(bool over) override;
    void OnLeftButton(bool down) override;
    bool IsWidgetEnabled() const override;
    // Also while it rests after its own click.
    bool KeepsPointerFromBehind() const override;
    // The rectangle or the over look's opaque pixels, by the hit-test flags.
    bool HitTest(float x, float y) override;
    void RefreshMouseOver() override;

    // Made on first use, hung under the button; follows the over state with its highlight colour.
    CTextObject* GetCaption();

    // State animations. Setting the animation a slot holds already changes nothing.
    void SetAnimationDefault(CAnimation* animation);
    void SetAnimationOver(CAnimation* animation);
    void SetAnimationDown(CAnimation* animation);
    // The two transitions always play once forwards.
    void SetAnimationBeforeOver(CAnimation* animation);
    void SetAnimationAfterOver(CAnimation* animation);
    CAnimation* GetAnimationDefault() const { return animationDefault_.get(); }
    CAnimation* GetAnimationOver() const { return animationOver_.get(); }
    CAnimation* GetAnimationDown() const { return animationDown_.get(); }
    CAnimation* GetAnimationBeforeOver() const { return animationBeforeOver_.get(); }
    CAnimation* GetAnimationAfterOver() const { return animationAfterOver_.get(); }
    CAnimation* GetCurrentAnimation() const { return currentAnimation_; }
    // False when refused (with its error line): the animation is not kept.
    bool AddAnimationOverSmooth(CAnimation* animation, float fadeTime, float offsetX, float offsetY);
    const std::vector<SmoothOverAnimation>& GetSmoothOverAnimations() const { return smoothOverAnimations_; }

    void SetMouseOverScale(float scale) { mouseOverScale_ = scale; }
    void SetActiveMode(bool active, bool smooth);
    bool IsActiveMode() const { return activeMode_; }
    bool IsSmoothActiveMode() const { return smoothActiveMode_; }
    void SetPressedStateDuration(float seconds);
    float GetPressedStateDuration() const { return pressedStateDuration_; }
    void SetPressedState(bool pressed) { pressedState_ = pressed; }
    bool IsPressedState() const { return pressedState_; }
    void UseRectHitTestOnly(bool on) { useRectHitTestOnly_ = on; }
    void UseRectAndTextureHitTest(bool on) { useRectAndTextureHitTest_ = on; }
    void DisableIfHidden(bool on) { disableIfHidden_ = on; }
    void SetAnimationInertia(bool on) { animationInertia_ = on; }
    bool IsAnimationInertia() const { return animationInertia_; }
    void SetAnimationSynchronous(bool on) { animationSynchronous_ = on; }
    bool IsAnimationSynchronous() const { return animationSynchronous_; }
    void SetPlayAnimAfterOverAfterAnimBeforeOverOnly(bool on) { playAnimAfterOverAfterAnimBeforeOverOnly_ = on; }
    bool IsPlayAnimAfterOverAfterAnimBeforeOverOnly() const { return playAnimAfterOverAfterAnimBeforeOverOnly_; }
    int GetOverState() const { return overState_; }
    bool IsPressed() const { return pressed_; }
    // A slider holding the button as its thumb presses and releases it itself.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    float GetPressedStateTimer() const { return pressedStateTimer_; }

    CScriptInvokeProviderManager& GetEnterHandlers() { return *enterHandlers_; }
    CScriptInvokeProviderManager& GetLeaveHandlers() { return *leaveHandlers_; }

private:
    // The button listener is the widget listener seen as a button's: forgotten with it.
    IButtonListener* ButtonListener() const { return GetListener() ? buttonListener_ : nullptr; }
    void ReplaceStateAnimation(WidgetAnimationPtr& slot, CAnimation* animation);
    // Both transitions play once forwards from their first frame.
    static void PlayOnceForwards(CAnimation* animation);
    void UpdatePressedState(float dt, InputContext& input);
    void KeepPointerWhileResting(InputContext& input);
    void AdvanceAnimations(float dt);
    CAnimation* ChooseTargetAnimation(float dt, int previous);
    void SwitchToAnimation(CAnimation* target, int previous);
    void RenderAnimation(CAnimation& animation, float x, float y, float alphaFactor, uint32_t tint, float scale);

    IButtonListener* buttonListener_; // not owned
    // Owned by the object manager; a script may destroy it on its own.
    CLivePointer<CTextObject> caption_;
    WidgetAnimationPtr animationDefault_;
    WidgetAnimationPtr animationOver_;
    WidgetAnimationPtr animationDown_;
    WidgetAnimationPtr animationBeforeOver_;
    WidgetAnimationPtr animationAfterOver_;
    CAnimation* currentAnimation_ = nullptr; // one of the five above
    std::vector<SmoothOverAnimation> smoothOverAnimations_;
    std::unique_ptr<CScriptInvokeProviderManager> enterHandlers_;
    std::unique_ptr<CScriptInvokeProviderManager> leaveHandlers_;
    float mouseOverScale_ = 1.0f;
    float pressedStateDuration_ = kDefaultPressedStateDuration;
    float pressedStateTimer_ = 0.0f;
    int overState_ = Normal;
    bool pressed_ = false;
    bool pressedState_ = false;
    bool activeMode_ = false;
    bool smoothActiveMode_ = false;
    bool disableIfHidden_ = false;
    bool useRectAndTextureHitTest_ = false;
    bool useRectHitTestOnly_ = false;
    bool playAnimAfterOverAfterAnimBeforeOverOnly_ = false;
    bool animationSynchronous_ = true;
    bool animationInertia_ = false;
};

// Makes a button, registers it in widgetList and hands it to the object manager; no parent.
// Null without an object manager.
CButtonObject* CreateButton(CAnimation* animationDefault, CAnimation* animationOver, CAnimation* animationDown,
                            const std::string& name, IButtonListener* listener);

} // namespace ZAV
