/*
 * Checks the shared random helpers: seeding gives the standard Mersenne Twister sequence,
 * reseeding replays the same draws, integer draws include both bounds whichever is given first,
 * and a float draw scales one raw draw onto the span above the smaller bound.
 */
#include "Helpers/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace ZAV;

TEST(Random, GeneratorIsTheStandardMersenneTwister)
{
    // The published check value: the 10000th draw after the default seed.
    ReseedRandomGenerator(5489);
    RandomGenerator().discard(9999);
    EXPECT_EQ(RandomGenerator()(), 4123659995u);
}

TEST(Random, ReseedingRepeatsTheSequence)
{
    ReseedRandomGenerator(42);
    const int first = RandomInt(0, 1000000);
    const float second = RandomFloat(0, 1);
    ReseedRandomGenerator(42);
    EXPECT_EQ(RandomInt(0, 1000000), first);
    EXPECT_EQ(RandomFloat(0, 1), second);
}

TEST(Random, IntegersCoverBothBoundsInEitherOrder)
{
    ReseedRandomGenerator(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(RandomInt(3, 1));
        seen.insert(RandomInt(1, 3));
    }
    // A thousand draws in each order reach every value, so both bounds are inclusive and the order
    // of the bounds does not matter.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(Random, FloatsUseTheSmallerBoundAsTheBase)
{
    for (const auto& [a, b] : {std::pair{2.0f, 5.0f}, std::pair{5.0f, 2.0f}, std::pair{-1.0f, -1.0f}}) {
        ReseedRandomGenerator(99);
        // One raw draw divided by 2^32 lies in [0, 1). It is scaled by the span 3 and added to the
        // base 2, so (2, 5) and (5, 2) must give the same value exactly.
        const float expected = 2.0f + static_cast<float>(RandomGenerator()()) / 4294967296.0f * 3.0f;
        ReseedRandomGenerator(99);
        const float value = RandomFloat(a, b);
        if (a == b) {
            EXPECT_EQ(value, a);
            continue;
        }
        EXPECT_EQ(value, expected);
        EXPECT_GE(value, 2.0f);
        EXPECT_LE(value, 5.0f);
    }
}

} // namespace
