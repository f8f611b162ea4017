/*
 * A wait adds its whole length, a sleep moves to the deadline but never backward, and a spin adds
 * 1 ms; each call is counted.
 */
#include "support/ManualClock.h"

#include <algorithm>

namespace ZAV::Test {

void CManualClock::WaitMs(int milliseconds, InreEventSource& /*events*/)
{
    ++waits_;
    now_ += milliseconds;
}

void CManualClock::SleepUntilMs(int64_t deadline)
{
    ++sleeps_;
    now_ = std::max(now_, deadline);
}

void CManualClock::Spin()
{
    ++spins_;
    now_ += 1;
}

} // namespace ZAV::Test
