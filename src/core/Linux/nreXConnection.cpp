#include "core/Linux/nreXConnection.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "core/Linux/nreX11Window.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// How long a thread that found the connection lost waits for the game's thread to save the
// player and end the process, before it ends the process itself.
constexpr auto kGameThreadPatience = std::chrono::seconds(10);
constexpr auto kParkStep = std::chrono::milliseconds(50);

// Xlib calls its handlers without a context: the watch lives here, for the one window. Set and
// cleared on the watching thread while no other thread draws to the window; the handlers may run
// on any thread that makes X calls (the render thread draws and shows frames).
struct SXWatch {
    bool active = false;
    Display* display = nullptr;
    Window window = 0;
    std::thread::id watcher; // the game's thread
    void (*onConnectionLost)(void*) = nullptr;
    void (*onLostElsewhere)(void*) = nullptr;
    void* context = nullptr;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIOError = nullptr;
    struct sigaction previousBrokenPipe = {};
    // SDL's raw events were off and are on for the watch.
    bool rawEventsEnabled = false;
};
SXWatch watch;
// The connection is watched from its start: the lost-connection handler stays installed.
std::once_flag watchedFromStart;
std::thread::id startWatcher;
// Written by the handlers on any thread, read on the watching one.
std::atomic<bool> windowLost{false};
std::atomic<bool> connectionLost{false};
std::mutex errorsMutex;
// Never destroyed: an X error may still be reported while the process ends.
ZAV::CNeverDestroyed<std::set<int>> errorsLogged; // under errorsMutex

[[noreturn]] void EndWithoutDisplay()
{
    if (watch.onConnectionLost != nullptr)
        watch.onConnectionLost(watch.context);
    const std::string ending =
        "The game ends without its display (exit code " + std::to_string(kDisplayLostExitCode) + ").";
    ZAV::CLog::GetInstance().Error(ending);
    // The log may not be open yet (a loss early in the start), nor where anyone looks.
    std::fprintf(stderr, "The connection to the X display is lost. %s\n", ending.c_str());
    std::fflush(stderr);
    // Not exit(): the destructors it runs would wait on the dead connection.
    _exit(kDisplayLostExitCode);
}

// Another thread found the loss (the render thread, showing a frame): the game's thread may be
// changing the player at this moment, so it saves at its next frame's start, or where it waits
// for this thread. This thread never goes back into the dead connection.
[[noreturn]] void HandOverToGameThread(Display* display)
{
    // Xlib holds the display's user lock around its handler: the game's thread would wait on it
    // in its next X call, before it could see the loss. Released, that call fails at once.
    XUnlockDisplay(display);
    if (watch.onLostElsewhere != nullptr)
        watch.onLostElsewhere(watch.context);
    const auto deadline = std::chrono::steady_clock::now() + kGameThreadPatience;
    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kParkStep);
    ZAV::CLog::GetInstance().Error("The game's thread did not end the game without its display; it ends unsaved "
                                   "(exit code " +
                                   std::to_string(kDisplayLostExitCode) + ").");
    _exit(kDisplayLostExitCode);
}

int OnXError(Display* display, XErrorEvent* error)
{
    if (watch.window != 0 && error->resourceid == watch.window) {
        windowLost = true;
        return 0;
    }
    const int kind = error->error_code << 8 | error->request_code;
    {
        std::lock_guard lock(errorsMutex);
        if (!errorsLogged->insert(kind).second)
            return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    ZAV::CLog::GetInstance().Error(std::string("X error ignored: ") + text + " (request " +
                                   std::to_string(error->request_code) + ", resource " +
                                   std::to_string(error->resourceid) + ")");
    return 0;
}

int OnXConnectionLost(Display* display)
{
    if (!connectionLost.exchange(true))
        ZAV::CLog::GetInstance().Error(
            "The connection to the X display is lost; the game saves what it can and ends.");
    if (std::this_thread::get_id() == watch.watcher)
        EndWithoutDisplay();
    HandOverToGameThread(display);
}

} // namespace

void nreWatchXConnectionFromItsStart()
{
    std::call_once(watchedFromStart, [] {
        startWatcher = std::this_thread::get_id();
        if (watch.watcher == std::thread::id())
            watch.watcher = startWatcher;
        // As for the window's watch: a write to a server that has gone must reach the handler.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, nullptr);
    });
    // Asked again once the video has started, should its start have put in a handler of its own.
    XSetIOErrorHandler(&OnXConnectionLost);
}

void nreWatchXConnection(SDL_Window* window, void (*onConnectionLost)(void* context),
                         void (*onLostElsewhere)(void* context), void* context)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    const nreX11Window known = nreX11WindowOf(window);
    watch.display = known.display;
    watch.window = known.window;
    watch.watcher = std::this_thread::get_id();
    watch.onConnectionLost = onConnectionLost;
    watch.onLostElsewhere = onLostElsewhere;
    watch.context = context;
    windowLost = false;
    connectionLost = false;
    // The window's own DestroyNotify comes through SDL's raw events: a window that is not drawn
    // to (the game suspended in the background) would bring no error.
    if (watch.window != 0 && !watch.rawEventsEnabled)
        watch.rawEventsEnabled = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE) == SDL_DISABLE;
    if (!watch.active) {
        watch.previousError = XSetErrorHandler(&OnXError);
        watch.previousIOError = XSetIOErrorHandler(&OnXConnectionLost);
        // A write to a server that has gone raises SIGPIPE, whose default ends the process
        // before Xlib can call the handler above: the player would not be saved. Ignored, the
        // write fails and Xlib reports the lost connection.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &watch.previousBrokenPipe);
        watch.active = true;
    }
}

void nreSyncXConnection()
{
    if (watch.active && watch.display != nullptr)
        XSync(watch.display, False);
}

void nreStopWatchingXConnection()
{
    if (watch.rawEventsEnabled)
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    if (watch.active) {
        XSetErrorHandler(watch.previousError);
        XSetIOErrorHandler(watch.previousIOError);
        ::sigaction(SIGPIPE, &watch.previousBrokenPipe, nullptr);
    }
    watch = {};
    // Without a window the game's thread still watches the connection it keeps.
    watch.watcher = startWatcher;
    windowLost = false;
    std::lock_guard lock(errorsMutex);
    errorsLogged->clear();
}

void nreEndIfXConnectionLost()
{
    if (connectionLost && watch.watcher == std::this_thread::get_id())
        EndWithoutDisplay();
}

void nreNoteWindowManagerEvent(const SDL_SysWMmsg* message)
{
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || watch.window == 0)
        return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watch.window)
        windowLost = true;
}

bool nreTakeWindowLost()
{
    return windowLost.exchange(false);
}
