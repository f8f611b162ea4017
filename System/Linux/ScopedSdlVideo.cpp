#include "System/Linux/ScopedSdlVideo.h"

#include <SDL.h>

namespace ZAV::System {

CScopedSdlVideo::CScopedSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        startedHere_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ready_ = SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

CScopedSdlVideo::~CScopedSdlVideo() {
    if (startedHere_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace ZAV::System
