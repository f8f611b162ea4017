/*
 * Finds the object drawn last under a point. It filters out candidates that cannot be hit, tests
 * the pixel against each remaining sprite's screen placement, and keeps the hit that renders
 * latest.
 */
#include "Engine/Object/ObjectHitTest.h"

#include "Engine/Object/Object.h"
#include "helpers/nreSprite.h"

namespace ZAV {

namespace {

bool CanBeHit(const SHitCandidate& candidate)
{
    const CObject& object = *candidate.object;
    // Cheap flag and opacity checks run before the per-pixel test in GetObjectAtPoint.
    return candidate.sprite != nullptr && !candidate.hitTestIgnored && object.IsVisible() &&
           object.GetScreenOpacity() != 0.0f && (candidate.sprite->GetColor(0) >> 24) != 0;
}

} // namespace

SSpritePlacement GetSpritePlacement(const CObject& object)
{
    const SScreenTransform screen = object.GetScreenTransform();
    return {screen.x, screen.y, screen.angle, screen.scaleX, screen.scaleY};
}

CObject* GetObjectAtPoint(float x, float y, const std::vector<SHitCandidate>& candidates)
{
    CObject* result = nullptr;
    for (const SHitCandidate& candidate : candidates) {
        if (candidate.object == nullptr || !CanBeHit(candidate) ||
            !HitTestObjectPixel(*candidate.sprite, GetSpritePlacement(*candidate.object), x, y))
            continue;
        // The current result is replaced only by a candidate drawn strictly later, so with an
        // equal layer and screen z the earlier candidate wins.
        if (result == nullptr || result->IsRenderedBefore(*candidate.object))
            result = candidate.object;
    }
    return result;
}

} // namespace ZAV
