#include "core/Linux/nreWindowVideo.h"

#include "core/Linux/nreXConnection.h"
#include "core/Linux/nreXDisplayProbe.h"

#include <SDL.h>
#include <SDL_hints.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

constexpr std::array<std::string_view, 2> kWindowVideoDrivers = {"x11", "wayland"};
constexpr std::string_view kXDriver = "x11";
constexpr std::string_view kWaylandDriver = "wayland";
// A busy X server refuses a connection now and then: a few more tries, with growing pauses,
// before the game gives up on its window.
constexpr int kConnectAttempts = 5;
constexpr std::chrono::milliseconds kFirstConnectPause{25};
constexpr const char* kNoDisplayNamed =
    "no display to show a window on: neither DISPLAY nor WAYLAND_DISPLAY is set; start the game in a desktop "
    "session (X11 or Wayland)";

// The X displays whose server refused this program, with what the start said then. Asked again
// it would refuse again: every later start (the desktop's size, the system report, the window)
// fails at once with the same words. The system report may start from a worker.
std::mutex refusedDisplaysMutex;
std::map<std::string, std::string> refusedDisplays;
// The displays tried together (DisplaysTried) that did not answer a whole series of tries. One
// start of the game asks for video a dozen times (the desktop's size, the system report, the
// window): one series is all the patience a busy display gets, the later asks fail at once.
std::set<std::string> unansweredDisplays; // under refusedDisplaysMutex

// The X display SDL is to connect to; empty when it takes none: its x11 driver is tried when no
// driver or x11 is asked for.
std::string XDisplayName()
{
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* display = std::getenv("DISPLAY");
    if ((driver != nullptr && *driver != '\0' && kXDriver != driver) || display == nullptr)
        return {};
    return display;
}

// The player asked SDL for a video driver of their choice (SDL_VIDEODRIVER).
bool DriverAsked()
{
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return driver != nullptr && *driver != '\0';
}

// Whether the Wayland library has a compositor's socket to try: it looks for it in the session's
// runtime folder (XDG_RUNTIME_DIR, a path from the root), unless WAYLAND_DISPLAY is such a path
// itself or WAYLAND_SOCKET hands over a connection. Without one the library only complains on
// standard error, a line at every try: su, ssh and cron leave the runtime folder unset, where the
// game's own line says what is wrong.
bool WaylandReachable()
{
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return (socket != nullptr && *socket != '\0') || (wayland != nullptr && *wayland == '/') ||
           (runtime != nullptr && *runtime == '/');
}

// SDL goes on to its wayland driver when X refuses, unless x11 alone is asked for.
bool WaylandMayServe()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !DriverAsked() && wayland != nullptr && *wayland != '\0' && WaylandReachable();
}

// The Wayland display SDL is to try, as the player named it: "" when they asked for SDL's wayland
// driver and named none; nothing when SDL is not to try one of theirs.
std::optional<std::string> WaylandDisplayAsked()
{
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = wayland != nullptr && *wayland != '\0';
    if (DriverAsked() ? kWaylandDriver != driver : !named)
        return std::nullopt;
    return named ? std::string(wayland) : std::string();
}

// The displays named to SDL's drivers that show windows, as the player named them; empty when
// SDL was asked for another driver or none is named. A Wayland display out of reach is not tried.
std::string DisplaysTried()
{
    std::string tried;
    if (const std::string x = XDisplayName(); !x.empty())
        tried = "the X display \"" + x + "\"";
    if (const std::optional<std::string> wayland = WaylandDisplayAsked(); wayland && WaylandReachable())
        tried += (tried.empty() ? "" : " and ") + ("the Wayland display \"" + *wayland + "\"");
    return tried;
}

// Why a Wayland display the player asked for is not tried; empty when it is, or none was asked for.
std::string WaylandOutOfReachText()
{
    const std::optional<std::string> wayland = WaylandDisplayAsked();
    if (!wayland || WaylandReachable())
        return {};
    const std::string named = wayland->empty() ? std::string() : " \"" + *wayland + "\"";
    return "the Wayland display" + named +
           " cannot be reached: XDG_RUNTIME_DIR does not name the session's runtime folder";
}

// Why no window can open when SDL reached no display: the displays it tried did not answer, and
// a Wayland display asked for may be out of reach. Empty when no display was named to try.
std::string NoAnswerText()
{
    const std::string tried = DisplaysTried();
    const std::string outOfReach = WaylandOutOfReachText();
    if (tried.empty() && outOfReach.empty())
        return {};
    std::string text = "no display to show a window on: ";
    if (!tried.empty())
        text += tried + " did not answer";
    if (!outOfReach.empty())
        text += (tried.empty() ? "" : ", and ") + outOfReach;
    return text;
}

// What a start says of a display whose server refused this program for want of authorization.
std::string RefusalText(const std::string& display, const std::string& reason)
{
    return "the X server of the display \"" + display + "\" refused the connection for want of authorization (\"" +
           reason + "\"): XAUTHORITY must name a file with the display's key, or the server must admit this user";
}

// One start of SDL's video on a driver that shows windows. The first start of the subsystem
// connects to the X display: a server that refuses this program says why only on standard error,
// through the X library, which is read there and kept in `refusal` (no connection of our own is
// made for it, so a start that is admitted costs nothing more).
bool StartSubsystem(const std::string& display, std::string& refusal)
{
    const auto start = [] {
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && nreIsWindowVideoDriver(SDL_GetCurrentVideoDriver());
    };
    if (display.empty() || SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return start();
    // From the moment the connection opens, its loss ends the game the engine's way.
    nreWatchXConnectionFromItsStart();
    bool started = false;
    // x11 alone while standard error is read for the server's words: SDL would go on to its
    // other drivers, whose own complaints (Wayland's, with no runtime folder) are no X server's.
    const bool ownOrder = !DriverAsked();
    if (ownOrder)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, kXDriver.data(), SDL_HINT_OVERRIDE);
    const std::string reason = nreXServerRefusalDuring([&] { return started = start(); });
    if (ownOrder) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!started && ((reason.empty() && WaylandReachable()) || WaylandMayServe()))
            started = start();
    }
    if (started)
        nreWatchXConnectionFromItsStart();
    if (!started && !reason.empty()) {
        refusal = RefusalText(display, reason);
        std::lock_guard lock(refusedDisplaysMutex);
        refusedDisplays.emplace(display, refusal);
    }
    return started;
}

// What an earlier start said of these displays, when it found them refused or silent; nothing
// when they are to be tried.
std::optional<std::string> RememberedFailure(const std::string& display, const std::string& tried)
{
    std::lock_guard lock(refusedDisplaysMutex);
    if (const auto found = refusedDisplays.find(display);
        !display.empty() && !WaylandMayServe() && found != refusedDisplays.end())
        return found->second;
    if (!tried.empty() && unansweredDisplays.contains(tried))
        return NoAnswerText();
    return std::nullopt;
}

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

// Neither display is named: SDL would only fall back on a driver that shows nothing.
bool NoDisplayNamed()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0');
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
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && NoDisplayNamed()) {
        failure = kNoDisplayNamed;
        return false;
    }
    // A refused authorization is no busy moment: said once, and never tried again.
    const std::string display = XDisplayName();
    // Nor is a Wayland display out of reach, when it is the only one SDL would try.
    if (display.empty() && SDL_WasInit(SDL_INIT_VIDEO) == 0 && !WaylandOutOfReachText().empty()) {
        failure = NoAnswerText();
        return false;
    }
    // Nor are displays that did not answer a whole series.
    const std::string tried = DisplaysTried();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (std::optional<std::string> remembered = RememberedFailure(display, tried)) {
            failure = std::move(*remembered);
            return false;
        }
    }
    std::chrono::milliseconds pause = kFirstConnectPause;
    for (int attempt = 1;; ++attempt) {
        std::string refusal;
        if (StartSubsystem(display, refusal))
            return true;
        // SDL may have settled on a driver that shows nothing.
        std::string driver;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            const char* current = SDL_GetCurrentVideoDriver();
            driver = current != nullptr ? current : "";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        if (!refusal.empty()) {
            failure = refusal;
            return false;
        }
        const std::string noAnswer = NoAnswerText();
        if (!driver.empty()) {
            failure = !noAnswer.empty() ? noAnswer
                                        : "no display to show a window on: SDL chose the \"" + driver +
                                              "\" video driver, which shows nothing (x11 or wayland is needed)";
            return false;
        }
        if (attempt == kConnectAttempts) {
            failure = !noAnswer.empty() ? noAnswer : std::string(SDL_GetError());
            if (!tried.empty()) {
                std::lock_guard lock(refusedDisplaysMutex);
                unansweredDisplays.insert(tried);
            }
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause *= 2;
    }
}

void nreForgetUnansweredDisplays()
{
    std::lock_guard lock(refusedDisplaysMutex);
    unansweredDisplays.clear();
}
