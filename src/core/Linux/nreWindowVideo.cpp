#include "core/Linux/nreWindowVideo.h"

#include <SDL.h>
#include <SDL_hints.h>

#include <array>
#include <chrono>
#include <string_view>
#include <thread>

namespace {

constexpr std::array<std::string_view, 2> kWindowVideoDrivers = {"x11", "wayland"};
// A busy X server refuses a connection now and then: a few more tries, with growing pauses,
// before the game gives up on its window.
constexpr int kConnectAttempts = 5;
constexpr std::chrono::milliseconds kFirstConnectPause{25};

// Set before every start of the subsystem: SDL reads some of them only while it starts, and the
// subsystem may be started for the first time long before the window is made.
void SetHints()
{
    // Closing the window asks the application; it never ends the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The screen saver is ours to hold off, and only in full screen.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that activates the window is a click in the game (SDL would drop a click that
    // comes right after the focus).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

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
    SetHints();
    std::chrono::milliseconds pause = kFirstConnectPause;
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
        if (attempt == kConnectAttempts) {
            failure = SDL_GetError();
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause *= 2;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (nreIsWindowVideoDriver(driver))
        return true;
    failure = std::string("no display to show a window on: SDL chose the \"") + (driver ? driver : "") +
              "\" video driver, which shows nothing (x11 or wayland is needed)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}
