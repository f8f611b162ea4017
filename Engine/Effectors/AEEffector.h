#pragma once

#include "Engine/Effectors/Effector.h"

namespace ZAV {

class CAELayer;

// The effector of a composition layer: besides the tracks it has the layer's life time on the
// composition's time line and a visible segment within it, and shows the layer only inside
// that segment once a life time has been set.
class CAEEffector : public CEffector {
public:
    // The layer is the animated object, whose visible flag the effector drives.
    explicit CAEEffector(CAELayer* layer);
    ~CAEEffector() override;

    void Update(float dt) override;

    // Sets both the life time and the visible segment; the bounds may come in any order.
    void SetLifeTime(float a, float b);
    // Narrows the visible segment; a bound outside the life time is ignored.
    void SetVisibleSegment(float a, float b);
    // Shows or hides the layer for the current time (when a life time is set).
    void ApplyVisibleSegment();

    float GetLifeTimeStart() const { return lifeTimeStart_; }
    float GetLifeTimeEnd() const { return lifeTimeEnd_; }
    float GetVisibleSegmentStart() const { return visibleSegmentStart_; }
    float GetVisibleSegmentEnd() const { return visibleSegmentEnd_; }
    bool HasLifeTime() const { return hasLifeTime_; }

private:
    // Both bounds of a life time or visible segment are times of the composition's time line.
    bool AreTimesInRange(float a, float b) const;

    CAELayer* layer_; // the parent; not owned
    float lifeTimeStart_ = 0.0f;
    float lifeTimeEnd_ = 0.0f;
    float visibleSegmentStart_ = 0.0f;
    float visibleSegmentEnd_ = 0.0f;
    bool hasLifeTime_ = false;
};

} // namespace ZAV
