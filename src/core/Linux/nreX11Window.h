#pragma once

#include <SDL_video.h>

struct _XDisplay;

// An SDL window as the X server knows it: its display connection and its window id. Both are
// empty for no window, or for a window of another video driver.
struct nreX11Window {
    _XDisplay* display = nullptr;
    unsigned long window = 0;

    explicit operator bool() const { return display != nullptr && window != 0; }
};

nreX11Window nreX11WindowOf(SDL_Window* window);
