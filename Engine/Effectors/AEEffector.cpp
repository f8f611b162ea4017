/*
 * Drives a composition layer's visibility on top of the base effector's key tracks. SetLifeTime
 * sets the life time and the visible segment together and stretches the total time to the life
 * time's end. SetVisibleSegment only narrows the segment. Each Update runs the base tracks first,
 * then shows the layer only while the current time lies inside the segment.
 */
#include "Engine/Effectors/AEEffector.h"

#include "Engine/AE/AELayer.h"
#include "Engine/Effectors/EffectorModule.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"

#include <algorithm>
#include <string>

namespace ZAV {

bool CAEEffector::AreTimesInRange(float a, float b) const
{
    return IsInRunRange(a, kRunTimeRange, kEffectorModule, Described(), "segment start") &&
           IsInRunRange(b, kRunTimeRange, kEffectorModule, Described(), "segment end");
}

CAEEffector::CAEEffector(CAELayer* layer) : CEffector(layer), layer_(layer)
{
}

CAEEffector::~CAEEffector() = default;

void CAEEffector::Update(float dt)
{
    CRunScope running(*this);
    CEffector::Update(dt);
    if (!IsRemovedFromOwner())
        ApplyVisibleSegment();
}

void CAEEffector::SetLifeTime(float a, float b)
{
    if (!AreTimesInRange(a, b))
        return;
    // Bounds come in any order: SetLifeTime(5, 2) stores 2 to 5 for both ranges.
    const auto [lo, hi] = std::minmax(a, b);
    lifeTimeStart_ = visibleSegmentStart_ = lo;
    lifeTimeEnd_ = visibleSegmentEnd_ = hi;
    hasLifeTime_ = true;
    // The total time grows to cover the end but never shrinks.
    SetTotalTime(std::max(GetTotalTime(), hi));
}

void CAEEffector::SetVisibleSegment(float a, float b)
{
    if (!AreTimesInRange(a, b))
        return;
    const auto [lo, hi] = std::minmax(a, b);
    // Each bound is checked on its own: with life time 2 to 5, (1, 4) keeps the start at 2 and
    // sets the end to 4.
    if (lo >= lifeTimeStart_)
        visibleSegmentStart_ = lo;
    if (hi <= lifeTimeEnd_)
        visibleSegmentEnd_ = hi;
}

void CAEEffector::ApplyVisibleSegment()
{
    if (!hasLifeTime_ || !layer_)
        return;
    const float time = GetCurrentTime();
    const bool visible = visibleSegmentStart_ <= time && time <= visibleSegmentEnd_;
    // Only a change is passed on, so the layer is not set again every frame.
    if (layer_->IsLayerVisible() != visible)
        layer_->SetVisible(visible);
}

} // namespace ZAV
