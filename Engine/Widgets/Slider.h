#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"
#include "Helpers/LivePointer.h"

namespace ZAV {

class CAnimation;
class CButtonObject;

// Chooses a value from 0 to 1 by dragging a thumb along its rectangle, the track: 0 at the left
// (or top) end, 1 at the right (or bottom) end. Draws a background stretched over the track, a
// fill up to the thumb and a thumb; a button may serve as the thumb instead. The action is sent
// when the user changes the value: at the end of a drag and, in continuous mode, every frame of
// it; also when an arrow key along the track moves the value while the mouse is over the slider.
//
// The slider owns its three animations; the thumb button belongs to the object manager and may
// be destroyed by a script at any time.
class CSlider : public CWidgetObject {
public:
    // The part of the track that an arrow key moves the value by.
    static constexpr float kKeyStep = 0.05f;

    CSlider();
    ~CSlider() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;
    // Presses on the track start a drag, the release ends it; the widget's own release action is
    // not used.
    void OnLeftButton(bool down) override;
    // A slider that can no longer take input drops a drag in progress.
    void RefreshMouseOver() override;

    float GetValue() const { return value_; }
    // Clamped to 0 to 1; sends no action. The thumb moves there at the next update.
    void SetValue(float value);
    // Never below 0.
    int GetThumbSize() const { return thumbSize_; }
    void SetThumbSize(int size);
    bool IsDragging() const { return dragging_; }
    void SetContinuous(bool continuous) { continuous_ = continuous; }
    bool IsContinuous() const { return continuous_; }
    void SetVerticalOrientation(bool vertical) { horizontal_ = !vertical; }
    bool IsHorizontal() const { return horizontal_; }

    // Each takes the animation over and frees the one it replaces; the same one again changes
    // nothing, null leaves the part undrawn.
    void SetThumbAnimation(CAnimation* animation);
    void SetFillAnimation(CAnimation* animation);
    void SetBackgroundAnimation(CAnimation* animation);
    CAnimation* GetThumbAnimation() const { return thumbAnimation_.get(); }
    CAnimation* GetFillAnimation() const { return fillAnimation_.get(); }
    CAnimation* GetBackgroundAnimation() const { return backgroundAnimation_.get(); }

    // Hangs the button under the slider, keeping its place on the screen, and moves it to the
    // thumb; a former thumb is let go where it is.
    void SetThumbButton(CButtonObject* button);
    CButtonObject* GetThumbButton() const { return thumbButton_.Get(); }

    // Where the thumb's centre lies from the centre of the track, along the track.
    float GetThumbOffset() const;

private:
    // The track's length, and its lower edge, along the slider's axis.
    float TrackLength() const;
    float TrackStart() const;
    // How far the thumb's centre travels from one end to the other; 0 when it has no room.
    float TrackTravel() const;
    float MouseAlongTrack() const;
    void UpdateDragValue();
    void StartDrag();
    void EndDrag();
    void ContinueDrag();
    // The drag is dropped without a change of value or an action.
    void CancelDrag();
    // The thumb's pressed look, and whether it holds the mouse, while the drag lasts.
    void SetThumbPressed(bool pressed);
    // The drag that began on the thumb, and its release.
    void FollowThumbPress(InputContext& input);
    void ProcessArrowKeys(InputContext& input);
    void PlaceThumbButton();
    void RenderFill(float centreX, float centreY, float offset);

    WidgetAnimationPtr backgroundAnimation_;
    WidgetAnimationPtr thumbAnimation_;
    WidgetAnimationPtr fillAnimation_;
    CLivePointer<CButtonObject> thumbButton_;
    float value_ = 0.0f;
    float dragValue_ = 0.0f;
    int thumbSize_ = 5;
    bool horizontal_ = true;
    bool continuous_ = true;
    bool dragging_ = false;
};

// Makes a slider without listener, registers it in widgetList and hands it to the object
// manager; no parent. Null without an object manager.
CSlider* CreateSlider();

} // namespace ZAV
