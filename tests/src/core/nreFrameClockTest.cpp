/*
 * Checks nreFrameClock against hand-picked millisecond timestamps: how it picks each frame's step,
 * how the running time adds up those steps, and when its frames-per-second count first becomes
 * non-zero.
 */
#include "core/nreFrameClock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, ReplacesAStepLongerThanAFifthOfASecond)
{
    struct Case {
        const char* what;
        int64_t elapsedMs;
        int64_t frameDelayMs;
        float step;
    };
    // Every case follows one rule: a gap of up to 200 ms is kept as it is, and a longer one
    // becomes the frame delay in seconds, or 0.01 when the delay is zero. So 201 ms with a 33 ms
    // delay gives 0.033, and 300 ms with a 250 ms delay gives 0.25.
    const Case cases[] = {
        {"5 s pause at 60 frames per second", 5000, 16, 0.016f},
        {"5 s pause with frames back to back", 5000, 0, 0.01f},
        {"exactly 0.2 s at 60 frames per second", 200, 16, 0.2f},
        {"exactly 0.2 s back to back", 200, 0, 0.2f},
        {"just over 0.2 s", 201, 33, 0.033f},
        {"an ordinary frame", 16, 16, 0.016f},
        {"one millisecond", 1, 0, 0.001f},
        {"4 frames per second: the delay itself is longer", 300, 250, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nreFrameClock::StepFor(c.elapsedMs, c.frameDelayMs), c.step) << c.what;
}

TEST(FrameClock, TimeIsTheSumOfTheSteps)
{
    nreFrameClock clock;
    clock.Start(10'000);
    // The steps are 0.016, then 0.016 (the 5000 ms gap is replaced), then 0.2 (exactly 200 ms is
    // kept). That makes a time of 0.232, and 15220 is 4 ms after the last frame.
    clock.Frame(10'016, 16);
    clock.Frame(15'016, 16);
    clock.Frame(15'216, 16);
    EXPECT_FLOAT_EQ(static_cast<float>(clock.Step()), 0.2f);
    EXPECT_NEAR(clock.Time(), 0.016 + 0.016 + 0.2, 1e-6);
    EXPECT_EQ(clock.Elapsed(15'220), 4);
}

TEST(FrameClock, CountsFramesOnceTheFirstSecondHasClosed)
{
    nreFrameClock clock;
    clock.Start(0);
    int64_t now = 0;
    for (int frame = 0; frame < 63; ++frame) {
        now += 16;
        clock.Frame(now, 16);
        // Fps is checked only for frames at or before FpsWindowMs, while the first window is still
        // open.
        if (now <= nreFrameClock::FpsWindowMs) {
            EXPECT_EQ(clock.Fps(), 0) << "at " << now << " ms";
        }
    }
    // The frame at 1008 ms closes the first window, in which 62 frames were counted.
    EXPECT_EQ(clock.Fps(), 62);
}

} // namespace
