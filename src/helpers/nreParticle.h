#pragma once

#include "core/nreMath.h"

namespace ZAV {

// One particle of a particle system's pool. Rates are per second.
struct nreParticle {
    nreVector location;
    nreVector velocity;
    float gravity = 0.0f;
    float radialAccel = 0.0f;
    float tangentialAccel = 0.0f;
    float spin = 0.0f;
    float spinDelta = 0.0f;
    float size = 0.0f;
    float sizeDelta = 0.0f;
    nreColor color;
    nreColor colorDelta;
    float age = 0.0f;
    float terminalAge = 0.0f;
};

} // namespace ZAV
