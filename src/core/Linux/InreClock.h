#pragma once

#include <cstdint>

class InreEventSource;

// The clock the frame loop measures and waits with. The running program uses the system's
// monotonic clock; tests drive their own, so a frame loop runs the same steps on every run.
class InreClock {
public:
    virtual ~InreClock() = default;

    // Monotonic milliseconds from an arbitrary start.
    virtual int64_t NowMs() = 0;
    // Gives the processor away for about that long, or less when an event of the source comes
    // meanwhile: a loop that has nothing to do until then wakes for the player at once.
    virtual void WaitMs(int milliseconds, InreEventSource& events) = 0;
    // Gives the processor away until NowMs reads the deadline (a precise sleep, for the last
    // moment before a frame is due).
    virtual void SleepUntilMs(int64_t deadline) = 0;
    // Called while the loop waits without sleeping for the clock to move on (frames back to
    // back); a real clock advances by itself.
    virtual void Spin() = 0;
};
