#pragma once

#include <SDL_video.h>

// Has the window system fill the whole window with black, as a paint with a black brush would:
// the server draws it, no frame of the device is sent. False where the window is not an X
// window (another video driver): the caller paints black some other way.
bool nreFillWindowBlack(SDL_Window* window);
