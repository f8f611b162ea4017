#include "core/Linux/nreWindowFill.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

bool nreFillWindowBlack(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window target = info.info.x11.window;
    GC context = XCreateGC(display, target, 0, nullptr);
    XSetForeground(display, context, BlackPixel(display, DefaultScreen(display)));
    // The server clips the rectangle to the window, whatever its size is by now.
    constexpr unsigned kLargestSide = 0x7FFF;
    XFillRectangle(display, target, context, 0, 0, kLargestSide, kLargestSide);
    XFreeGC(display, context);
    XFlush(display);
    return true;
}
