#include "core/Linux/nreSdlEventSource.h"

bool nreSdlEventSource::Poll(SDL_Event& event)
{
    return SDL_PollEvent(&event) != 0;
}

void nreSdlEventSource::Push(const SDL_Event& event)
{
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

bool nreSdlEventSource::Wait(int timeoutMs)
{
    // SDL waits on the display's connection (and wakes for events other threads push), so the
    // process sleeps until the window system has something for it.
    return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
}
