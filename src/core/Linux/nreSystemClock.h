#pragma once

#include "core/Linux/InreClock.h"

// The monotonic system clock.
class nreSystemClock : public InreClock {
public:
    int64_t NowMs() override;
    void WaitMs(int milliseconds, InreEventSource& events) override;
    void SleepUntilMs(int64_t deadline) override;
    void Spin() override {}

    // Milliseconds since 1970-01-01 00:00 UTC: what the engine reports as the time of day.
    static int64_t TimeOfDayMs();
};
