#include "Helpers/Random.h"

#include <algorithm>
#include <chrono>

namespace ZAV {

namespace {

// The system time in 100-nanosecond units since 1970, truncated to 32 bits: a different sequence
// every run.
uint32_t TimeSeed()
{
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
    return static_cast<uint32_t>(ticks);
}

constexpr float kDrawRange = 4294967296.0f; // 2^32

} // namespace

std::mt19937& RandomGenerator()
{
    static std::mt19937 generator(TimeSeed());
    return generator;
}

// Seeds the generator during static initialisation, before the process entry runs.
static std::mt19937& g_seededAtStart = RandomGenerator();

void ReseedRandomGenerator(uint32_t seed)
{
    RandomGenerator().seed(seed);
}

int RandomInt(int a, int b)
{
    std::uniform_int_distribution<int> distribution(std::min(a, b), std::max(a, b));
    return distribution(RandomGenerator());
}

float RandomFloat(float a, float b)
{
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const float r = static_cast<float>(RandomGenerator()()) / kDrawRange;
    return lo + r * (hi - lo);
}

} // namespace ZAV
