#include "System/Linux/ScopedSdlVideo.h"

#include "core/Linux/nreWindowVideo.h"

#include <SDL.h>

#include <string>

namespace ZAV::System {

CScopedSdlVideo::CScopedSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        std::string failure;
        startedHere_ = nreStartWindowVideo(failure);
    }
    ready_ = SDL_WasInit(SDL_INIT_VIDEO) != 0 && nreIsWindowVideoDriver(SDL_GetCurrentVideoDriver());
}

CScopedSdlVideo::~CScopedSdlVideo()
{
    if (startedHere_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace ZAV::System
