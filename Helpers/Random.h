#pragma once

#include <cstdint>
#include <random>

namespace ZAV {

// The one process-wide random generator, seeded once at start-up from the system time. Drawn from
// on the main thread only: it has no lock.
std::mt19937& RandomGenerator();

// Restarts the sequence from a seed (tests use it to make draws repeatable).
void ReseedRandomGenerator(uint32_t seed);

// A uniform integer between the two bounds, both included; the bounds may come in either order.
int RandomInt(int a, int b);

// lo + r * (hi - lo) with r the 32-bit draw divided by 2^32 in single precision (so r can round
// to 1); lo and hi are the smaller and the larger bound.
float RandomFloat(float a, float b);

} // namespace ZAV
