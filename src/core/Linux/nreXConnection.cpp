#include "core/Linux/nreXConnection.h"

#include "Helpers/Log.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Xlib calls its handlers without a context: the watch lives here, for the one window.
struct SXWatch {
    bool active = false;
    Display* display = nullptr;
    Window window = 0;
    void (*onConnectionLost)(void*) = nullptr;
    void* context = nullptr;
    XErrorHandler previousError = nullptr;
    XIOErrorHandler previousIOError = nullptr;
    struct sigaction previousBrokenPipe = {};
    bool windowLost = false;
    // SDL's raw events were off and are on for the watch.
    bool rawEventsEnabled = false;
    std::set<int> errorsLogged;
};
SXWatch watch;

int OnXError(Display* display, XErrorEvent* error)
{
    if (watch.window != 0 && error->resourceid == watch.window) {
        watch.windowLost = true;
        return 0;
    }
    const int kind = error->error_code << 8 | error->request_code;
    if (!watch.errorsLogged.insert(kind).second)
        return 0;
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    ZAV::CLog::GetInstance().Error(std::string("X error ignored: ") + text + " (request " +
                                   std::to_string(error->request_code) + ", resource " +
                                   std::to_string(error->resourceid) + ")");
    return 0;
}

int OnXConnectionLost(Display*)
{
    ZAV::CLog::GetInstance().Error(
        "The connection to the X display is lost; the game saves what it can and ends.");
    if (watch.onConnectionLost != nullptr)
        watch.onConnectionLost(watch.context);
    ZAV::CLog::GetInstance().Error("The game ends without its display (exit code " +
                                   std::to_string(kDisplayLostExitCode) + ").");
    // Not exit(): the destructors it runs would wait on the dead connection.
    _exit(kDisplayLostExitCode);
}

} // namespace

void nreWatchXConnection(SDL_Window* window, void (*onConnectionLost)(void* context), void* context)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool known = window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
    watch.display = known ? info.info.x11.display : nullptr;
    watch.window = known ? info.info.x11.window : 0;
    watch.onConnectionLost = onConnectionLost;
    watch.context = context;
    watch.windowLost = false;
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
}

void nreNoteWindowManagerEvent(const SDL_SysWMmsg* message)
{
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11 || watch.window == 0)
        return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == watch.window)
        watch.windowLost = true;
}

bool nreTakeWindowLost()
{
    const bool lost = watch.windowLost;
    watch.windowLost = false;
    return lost;
}
