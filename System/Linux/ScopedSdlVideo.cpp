/*
 * Starts SDL video only when nothing else has, so the destructor undoes only its own start. It is
 * ready only when a window video driver runs. A GL library it loaded is unloaded before video is
 * quit.
 */
#include "System/Linux/ScopedSdlVideo.h"

#include "core/Linux/nreWindowVideo.h"
#include "core/Linux/nreXConnection.h"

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
    if (graphicsLibraryLoaded_)
        SDL_GL_UnloadLibrary();
    if (startedHere_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CScopedSdlVideo::LoadGraphicsLibrary()
{
    // Loads at most once, and not at all when there is no display.
    if (ready_ && !graphicsLibraryLoaded_)
        nreCallGraphicsLibrary([this] { graphicsLibraryLoaded_ = SDL_GL_LoadLibrary(nullptr) == 0; });
}

} // namespace ZAV::System
