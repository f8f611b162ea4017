#pragma once

#include <cstdint>

// The frame clock's bookkeeping: the time and step the application reads, and the frames
// counted per second. The main loop feeds it monotonic millisecond readings; it never reads a
// clock itself, so the timing rules can be driven by any clock.
class nreFrameClock {
public:
    // A step longer than this is a stall (a dragged window, a breakpoint, a suspended machine):
    // it is replaced so the game does not jump ahead.
    static constexpr float MaxStep = 0.2f;
    // The replacement step when frames run back to back (no frame delay).
    static constexpr float StallStepWithoutDelay = 0.01f;
    static constexpr int64_t FpsWindowMs = 1000;

    // The step of a frame that comes elapsedMs after the previous one.
    static float StepFor(int64_t elapsedMs, int64_t frameDelayMs);

    // Starts measuring at the given reading; time, step and counts are kept.
    void Start(int64_t nowMs);
    // Milliseconds since the last frame, as of the reading.
    int64_t Elapsed(int64_t nowMs) const { return nowMs - lastFrameMs_; }
    // Accounts one frame at the reading.
    void Frame(int64_t nowMs, int64_t frameDelayMs);

    double Time() const { return time_; }
    double Step() const { return step_; }
    // Frames of the last completed one-second window; 0 until the first one closes.
    int Fps() const { return fps_; }

private:
    double time_ = 0.0;
    double step_ = 0.0;
    int64_t lastFrameMs_ = 0;
    int64_t windowStartMs_ = 0;
    int frameCounter_ = 0;
    int fps_ = 0;
};
