#pragma once

#include "core/nreMath.h"

#include <cstddef>
#include <cstdint>

namespace ZAV {

class nreSprite;

// The parameters of a particle system. Angles are radians (direction 0 is up, growing
// clockwise), speeds pixels per second, accelerations pixels per second squared, sizes drawing
// scales; each Min/Max pair is a range drawn from per particle, each Var a share (0 to 1) of the
// way from the start value to the end value that the start value may vary by.
struct nreParticleSystemInfo {
    // The size of a particle file.
    static constexpr std::size_t FileSize = 128;

    nreSprite* sprite = nullptr; // draws every particle; not owned
    int32_t emission = 0;        // particles per second
    float lifetime = 0.0f;       // seconds of emission after Fire; -1 emits until stopped
    float particleLifeMin = 0.0f;
    float particleLifeMax = 0.0f;
    float direction = 0.0f;
    float spread = 0.0f;   // emission angles lie within +- spread / 2 of the direction
    bool relative = false; // direction counted from the emitter's movement
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    float gravityMin = 0.0f; // positive pulls down
    float gravityMax = 0.0f;
    float radialAccelMin = 0.0f; // away from the emitter
    float radialAccelMax = 0.0f;
    float tangentialAccelMin = 0.0f; // at right angles to the radial direction
    float tangentialAccelMax = 0.0f;
    float sizeStart = 0.0f;
    float sizeEnd = 0.0f;
    float sizeVar = 0.0f;
    float spinStart = 0.0f;
    float spinEnd = 0.0f;
    float spinVar = 0.0f;
    // A start red below 0 keeps the sprite's colour and changes only its alpha.
    nreColor colorStart;
    nreColor colorEnd;
    float colorVar = 0.0f;
    float alphaVar = 0.0f;

    // Takes every field but the sprite from the bytes of a particle file (little-endian, at the
    // file's offsets). Fewer than FileSize bytes, or a lifetime or particle life span that is not
    // a finite number, change nothing and give false.
    bool ReadFile(const uint8_t* bytes, std::size_t size);
};

} // namespace ZAV
