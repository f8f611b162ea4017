#pragma once

#include "core/Linux/InreClock.h"

namespace ZAV::Test {

// A frame-loop clock that moves only when told: by the test, by a wait or a sleep (through the
// whole time asked for), or by 1 ms per spin. A loop driven by it runs the same passes on every
// run.
class CManualClock : public InreClock {
public:
    int64_t NowMs() override { return now_; }
    void WaitMs(int milliseconds, InreEventSource& events) override;
    void SleepUntilMs(int64_t deadline) override;
    void Spin() override;

    void Advance(int64_t milliseconds) { now_ += milliseconds; }
    // Waits for events, precise sleeps and spins so far.
    int Waits() const { return waits_; }
    int Sleeps() const { return sleeps_; }
    int Spins() const { return spins_; }

private:
    int64_t now_ = 1000;
    int waits_ = 0;
    int sleeps_ = 0;
    int spins_ = 0;
};

} // namespace ZAV::Test
