// Screen, memory and pointer queries, over SDL's video subsystem and /proc.
#include "System/Linux/SystemUtilities.h"

#include "System/Linux/ProcFiles.h"
#include "System/Linux/ScopedSdlVideo.h"

#include <SDL.h>

namespace ZAV::System {

namespace {

constexpr int kPrimaryDisplay = 0;
constexpr float kKiBPerMiB = 1024.0f;

SDL_Rect UsableBounds()
{
    SDL_Rect bounds{};
    const CScopedSdlVideo video;
    if (!video.IsReady() || SDL_GetDisplayUsableBounds(kPrimaryDisplay, &bounds) != 0)
        return SDL_Rect{};
    return bounds;
}

SDL_DisplayMode DesktopMode()
{
    SDL_DisplayMode mode{};
    const CScopedSdlVideo video;
    if (!video.IsReady() || SDL_GetDesktopDisplayMode(kPrimaryDisplay, &mode) != 0)
        return SDL_DisplayMode{};
    return mode;
}

} // namespace

// The pointer speed belongs to the desktop, not to the game.
int GetMouseSpeed()
{
    return 0;
}

void SetMouseSpeed(int)
{
}

int GetWorkAreaWidth()
{
    return UsableBounds().w;
}

int GetWorkAreaHeight()
{
    return UsableBounds().h;
}

int GetDesktopWidth()
{
    return DesktopMode().w;
}

int GetDesktopHeight()
{
    return DesktopMode().h;
}

bool IsPortraitScreen()
{
    const SDL_DisplayMode mode = DesktopMode();
    return mode.w < mode.h;
}

// The desktop's scale factor is a setting of the desktop environment that SDL 2 does not
// report; the physical DPI it does report is no scale factor. The game draws unscaled.
float GetDpiScaleX()
{
    return 1.0f;
}

float GetDpiScaleY()
{
    return 1.0f;
}

float GetAvailablePhysicalMemoryMB()
{
    const auto memory = ReadMemoryInfo();
    return memory ? static_cast<float>(memory->availableKiB) / kKiBPerMiB : 0.0f;
}

// Desktop sessions on Linux have no common alert sound.
void PlayMessageBeep()
{
}

} // namespace ZAV::System
