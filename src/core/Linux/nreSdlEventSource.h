/*
 * Passes polling, pushing and waiting straight through to SDL's event queue.
 */
#pragma once

#include "core/Linux/InreEventSource.h"

// SDL's own event queue.
class nreSdlEventSource : public InreEventSource {
public:
    bool Poll(SDL_Event& event) override;
    void Push(const SDL_Event& event) override;
    bool Wait(int timeoutMs) override;
};
