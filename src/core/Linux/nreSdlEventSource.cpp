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
