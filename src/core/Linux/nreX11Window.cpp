/*
 * Looks up the X display connection and window id behind an SDL window, or returns an empty pair
 * for no window or a non-X11 window.
 */
#include "core/Linux/nreX11Window.h"

#include <SDL_syswm.h>

nreX11Window nreX11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the compiled SDL version filled in before the call.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}
