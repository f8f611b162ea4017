#pragma once

#include <SDL_events.h>

// Where the message pump takes the window's events from. The running program reads SDL's
// queue; tests feed their own, so what reaches the engine is exactly what they injected.
class InreEventSource {
public:
    virtual ~InreEventSource() = default;

    // The next waiting event; false when none is left for this pass.
    virtual bool Poll(SDL_Event& event) = 0;
    // Queues an event the window module makes itself (the move that follows a warped pointer).
    virtual void Push(const SDL_Event& event) = 0;
    // Blocks until an event waits or the time is up, without taking the event; true when one
    // waits.
    virtual bool Wait(int timeoutMs) = 0;
};
