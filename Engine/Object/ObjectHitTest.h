#pragma once

#include "Graphic/GraphicUtilities.h"

#include <vector>

namespace ZAV {

class CObject;
class nreSprite;

// Where an object shows its sprite: its screen position, screen angle and screen scales.
SSpritePlacement GetSpritePlacement(const CObject& object);

// An object that a point may hit, with the sprite it shows (null: nothing to hit) and whether it
// lets hit tests pass through.
struct SHitCandidate {
    CObject* object = nullptr;
    nreSprite* sprite = nullptr;
    bool hitTestIgnored = false;
};

// The candidate hit on an opaque pixel of its sprite that is drawn last (layer, then screen z;
// of two not ordered against each other the earlier in the list), or null. Only objects that are
// shown (visible, not destroyed, nothing hidden up their parent chain), not fully transparent,
// not ignoring hit tests and whose sprite's colour is not fully transparent can be hit.
CObject* GetObjectAtPoint(float x, float y, const std::vector<SHitCandidate>& candidates);

} // namespace ZAV
