#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"
#include "core/nreMath.h"

namespace ZAV {

class CAnimation;

// A value between 0 and 1 shown as the filled part of the rectangle: left to right, or bottom to
// top. The script sets a target; the shown value runs toward it at a settable speed, always
// forwards, through the full bar and round from the start when the target lies behind it. The
// fill is the progress animation squeezed into the filled part; the background animation is
// stretched over the whole rectangle on top of it (a frame whose window shows the fill).
// The bar ignores the mouse from its creation.
class CProgressBar : public CWidgetObject {
public:
    // The shown value moves by this share of the bar a second at speed 1.
    static constexpr float kUnitsPerSecond = 0.4f;

    explicit CProgressBar(bool horizontal);
    ~CProgressBar() override;

    void Update(float dt, InputContext& input) override;
    // Nothing without a rectangle; the object's rotation and scale do not apply.
    void Render() override;

    // The target, kept within 0 and 1.
    void SetProgress(float progress);
    float GetProgress() const { return progress_; }
    // Shows the value at once; it becomes the target as well.
    void SetCurrentProgress(float progress);
    float GetCurrentProgress() const { return currentProgress_; }
    // 0 makes the shown value jump to the target; a negative speed is reported and taken as 0.
    void SetProgressSpeed(float speed);
    float GetProgressSpeed() const { return progressSpeed_; }
    bool IsHorizontal() const { return horizontal_; }

    // Take the animation over (the one before is freed; the same one again changes nothing).
    void SetProgressAnimation(CAnimation* animation);
    void SetBackgroundAnimation(CAnimation* animation);
    CAnimation* GetProgressAnimation() const { return progressAnimation_.get(); }
    CAnimation* GetBackgroundAnimation() const { return backgroundAnimation_.get(); }

    // The filled part as last drawn.
    const nreRect& GetCurrentProgressRect() const { return currentProgressRect_; }
    // The inset of the fill area left and right, and top and bottom.
    void SetHorizontalMargin(float margin) { horizontalMargin_ = margin; }
    float GetHorizontalMargin() const { return horizontalMargin_; }
    void SetVerticalMargin(float margin) { verticalMargin_ = margin; }
    float GetVerticalMargin() const { return verticalMargin_; }

private:
    // The part of the fill area that the shown value fills.
    nreRect FilledPart(const nreRect& fillArea) const;
    void DrawSqueezed(CAnimation& animation, const nreRect& rect, float opacity);

    nreRect currentProgressRect_;
    WidgetAnimationPtr backgroundAnimation_;
    WidgetAnimationPtr progressAnimation_;
    float progress_ = 0.0f;
    float currentProgress_ = 0.0f;
    float verticalMargin_ = 0.0f;
    float horizontalMargin_ = 0.0f;
    float progressSpeed_ = 1.0f;
    bool horizontal_;
};

// Makes a progress bar, registers it in widgetList and hands it to the object manager; no
// parent. Null without an object manager.
CProgressBar* CreateProgressBar(bool horizontal);

} // namespace ZAV
