#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"

namespace ZAV {

class CAnimation;

// A flag that each completed click on the widget's rectangle toggles; it draws its on or its off
// animation at its position. The action follows the toggle, so it sees the new value.
//
// The check box owns both animations.
class CCheckBox : public CWidgetObject {
public:
    // What is left of the alpha of a disabled check box.
    static constexpr float kDisabledAlpha = 0.3f;

    CCheckBox();
    ~CCheckBox() override;

    // A shown check box without a hit rectangle says once, in the log, that it takes no clicks.
    void Update(float dt, InputContext& input) override;
    void Render() override;
    void OnLeftButton(bool down) override;

    bool IsChecked() const { return checked_; }
    // Sends no action.
    void SetChecked(bool checked) { checked_ = checked; }

    // Each takes the animation over and frees the one it replaces; the same one again changes
    // nothing, null leaves that look undrawn.
    void SetOnAnimation(CAnimation* animation);
    void SetOffAnimation(CAnimation* animation);
    CAnimation* GetOnAnimation() const { return onAnimation_.get(); }
    CAnimation* GetOffAnimation() const { return offAnimation_.get(); }

private:
    WidgetAnimationPtr onAnimation_;
    WidgetAnimationPtr offAnimation_;
    bool checked_ = false;
    bool missingRectReported_ = false;
};

// Makes a check box without listener, registers it in widgetList and hands it to the object
// manager; no parent. Null without an object manager.
CCheckBox* CreateCheckBox();

} // namespace ZAV
