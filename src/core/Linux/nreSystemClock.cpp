/*
 * Reads steady_clock for frame timing and system_clock for the time of day, both in whole
 * milliseconds.
 */
#include "core/Linux/nreSystemClock.h"

#include "core/Linux/InreEventSource.h"

#include <chrono>
#include <thread>

int64_t nreSystemClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void nreSystemClock::WaitMs(int milliseconds, InreEventSource& events)
{
    // The wait is left to the event source, which may end it early when events arrive.
    events.Wait(milliseconds);
}

void nreSystemClock::SleepUntilMs(int64_t deadline)
{
    using namespace std::chrono;
    // The deadline is on the same steady_clock scale that NowMs returns.
    std::this_thread::sleep_until(steady_clock::time_point(milliseconds(deadline)));
}

int64_t nreSystemClock::TimeOfDayMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
