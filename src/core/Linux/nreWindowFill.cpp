#include "core/Linux/nreWindowFill.h"

#include "core/Linux/nreX11Window.h"

#include <X11/Xlib.h>

bool nreFillWindowBlack(SDL_Window* window)
{
    const nreX11Window target = nreX11WindowOf(window);
    if (!target)
        return false;
    Display* display = target.display;
    GC context = XCreateGC(display, target.window, 0, nullptr);
    XSetForeground(display, context, BlackPixel(display, DefaultScreen(display)));
    // The server clips the rectangle to the window, whatever its size is by now.
    constexpr unsigned kLargestSide = 0x7FFF;
    XFillRectangle(display, target.window, context, 0, 0, kLargestSide, kLargestSide);
    XFreeGC(display, context);
    XFlush(display);
    return true;
}
