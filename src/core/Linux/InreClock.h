#pragma once

#include <cstdint>

// The clock the frame loop measures and waits with. The running program uses the system's
// monotonic clock; tests drive their own, so a frame loop runs the same steps on every run.
class InreClock {
public:
    virtual ~InreClock() = default;

    // Monotonic milliseconds from an arbitrary start.
    virtual int64_t NowMs() = 0;
    // Gives the processor away for about that long.
    virtual void SleepMs(int milliseconds) = 0;
    // Called while the loop waits without sleeping (the last milliseconds before a frame is due,
    // or until the clock moves on); a real clock advances by itself.
    virtual void Spin() = 0;
};
