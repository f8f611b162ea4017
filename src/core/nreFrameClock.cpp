/*
 * Turns monotonic millisecond readings into the application's step and time, replacing stall
 * steps, and counts frames per one-second window.
 */
#include "core/nreFrameClock.h"

namespace {
constexpr float kMsPerSecond = 1000.0f;
}

float nreFrameClock::StepFor(int64_t elapsedMs, int64_t frameDelayMs)
{
    // In float, as the application reads it: 200 ms is 0.2f and stays.
    const float step = static_cast<float>(elapsedMs) / kMsPerSecond;
    if (step <= MaxStep)
        return step;
    if (frameDelayMs == 0)
        return StallStepWithoutDelay;
    // With 350 ms elapsed and a 16 ms delay the step becomes 0.016; with no delay it becomes
    // StallStepWithoutDelay.
    return static_cast<float>(frameDelayMs) / kMsPerSecond;
}

void nreFrameClock::Start(int64_t nowMs)
{
    lastFrameMs_ = nowMs;
    windowStartMs_ = nowMs;
}

void nreFrameClock::Frame(int64_t nowMs, int64_t frameDelayMs)
{
    step_ = StepFor(Elapsed(nowMs), frameDelayMs);
    time_ += step_;
    lastFrameMs_ = nowMs;
    if (nowMs - windowStartMs_ > FpsWindowMs) {
        // The frame that closes a window is not counted in the next one; the counter restarts at
        // zero.
        fps_ = frameCounter_;
        frameCounter_ = 0;
        windowStartMs_ = nowMs;
    } else {
        ++frameCounter_;
    }
}
