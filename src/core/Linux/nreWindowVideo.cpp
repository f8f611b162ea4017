#include "core/Linux/nreWindowVideo.h"

#include <SDL.h>

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 2> kWindowVideoDrivers = {"x11", "wayland"};

} // namespace

bool nreIsWindowVideoDriver(const char* driver)
{
    if (driver == nullptr)
        return false;
    for (std::string_view shown : kWindowVideoDrivers)
        if (shown == driver)
            return true;
    return false;
}

bool nreStartWindowVideo(std::string& failure)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (nreIsWindowVideoDriver(driver))
        return true;
    failure = std::string("no display to show a window on: SDL chose the \"") + (driver ? driver : "")
              + "\" video driver, which shows nothing (x11 or wayland is needed)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}
