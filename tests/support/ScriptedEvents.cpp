/*
 * Feeds queued test events to the engine in order and discards whatever SDL itself collects.
 */
#include "support/ScriptedEvents.h"

#include <SDL.h>

namespace ZAV::Test {

bool CScriptedEvents::Poll(SDL_Event& event)
{
    if (waiting_.empty()) {
        // Only when video is up are SDL's events pumped, which keeps the window responsive, and
        // then flushed.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        return false;
    }
    // First in, first out.
    event = waiting_.front();
    waiting_.pop_front();
    return true;
}

void CScriptedEvents::Feed(std::initializer_list<SDL_Event> events)
{
    for (const SDL_Event& event : events)
        waiting_.push_back(event);
}

} // namespace ZAV::Test
