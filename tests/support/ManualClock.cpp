#include "support/ManualClock.h"

namespace ZAV::Test {

void CManualClock::SleepMs(int milliseconds)
{
    ++sleeps_;
    now_ += milliseconds;
}

void CManualClock::Spin()
{
    ++spins_;
    now_ += 1;
}

} // namespace ZAV::Test
