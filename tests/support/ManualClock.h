#pragma once

#include "core/Linux/InreClock.h"

namespace ZAV::Test {

// A frame-loop clock that moves only when told: by the test, by a sleep, or by 1 ms per spin.
// A loop driven by it runs the same passes on every run.
class CManualClock : public InreClock {
public:
    int64_t NowMs() override { return now_; }
    void SleepMs(int milliseconds) override;
    void Spin() override;

    void Advance(int64_t milliseconds) { now_ += milliseconds; }
    int Sleeps() const { return sleeps_; }
    int Spins() const { return spins_; }

private:
    int64_t now_ = 1000;
    int sleeps_ = 0;
    int spins_ = 0;
};

} // namespace ZAV::Test
