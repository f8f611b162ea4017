#include "core/Linux/nreXConnection.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "core/Linux/nreStandardErrorCapture.h"
#include "core/Linux/nreTestPatience.h"
#include "core/Linux/nreX11Window.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace {

// How long a thread that found the connection lost waits for the game's thread to save the
// player and end the process, before it ends the process itself. The game's thread takes the loss
// at its next frame, wait for drawing or step of its quit, well within a second; only a thread
// that is really stuck meets this.
constexpr auto kGameThreadPatience = std::chrono::seconds(10);
constexpr auto kParkStep = std::chrono::milliseconds(50);
#ifdef ZAV_TEST_SEAMS
// For the tests of the stuck game thread, in builds with the tests only: the patience in
// milliseconds.
constexpr const char* kPatienceVariable = "ZAV_TEST_GAME_THREAD_PATIENCE_MS";
#endif

std::chrono::milliseconds GameThreadPatience()
{
#ifdef ZAV_TEST_SEAMS
    return nrePatienceShortenedBy(kPatienceVariable, kGameThreadPatience);
#else
    return kGameThreadPatience;
#endif
}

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
// Unlike windowLost, not taken: set until the next window's watch.
std::atomic<bool> windowGone{false};
std::atomic<bool> connectionLost{false};
std::mutex errorsMutex;
// Never destroyed: an X error may still be reported while the process ends.
ZAV::CNeverDestroyed<std::set<int>> errorsLogged; // under errorsMutex

// The game's quit has begun (set on the watching thread, read by the one that ends the process).
std::atomic<bool> quitBegun{false};
// The end's save failed (set on the watching thread, before the process ends there).
std::atomic<bool> endSaveFailed{false};

// What runs before the end while no window is watched; set on the watching thread.
void (*lostWithoutWindow)(void*) = nullptr;
void* lostWithoutWindowContext = nullptr;

constexpr const char* kConnectionLostLine =
    "The connection to the X display is lost; the game saves what it can and ends.";

// The loss was written to the log when it was found; not so when the log was not open yet (the
// start had not come to it), where the end writes it once the game has opened it.
std::atomic<bool> lossLogged{false};

// Every end without the display, whichever thread and whatever step it comes at, says why in the
// log and on standard error, then ends the process at once. Standard error may point at a
// memory file at this moment (the video start reads the X server's words there); it goes back
// first. The lines the log holds back for a block that will not come now (the system report
// waits for the window's graphics device) would go with the process: an empty block writes them.
// Not exit(): the destructors it runs would wait on the dead connection.
[[noreturn]] void EndProcessWithoutDisplay(const std::string& ending)
{
    nreRestoreStandardError();
    ZAV::CLog& log = ZAV::CLog::GetInstance();
    if (!lossLogged.exchange(true))
        log.Error(kConnectionLostLine);
    log.Error(ending);
    log.WriteReservedLines({});
    // The log may not be where anyone looks.
    std::fprintf(stderr, "The connection to the X display is lost. %s\n", ending.c_str());
    std::fflush(stderr);
    _exit(kDisplayLostExitCode);
}

[[noreturn]] void EndWithoutDisplay()
{
    // What the game writes on its way out reaches standard error too.
    nreRestoreStandardError();
    if (watch.onConnectionLost != nullptr)
        watch.onConnectionLost(watch.context);
    else if (lostWithoutWindow != nullptr)
        lostWithoutWindow(lostWithoutWindowContext);
    const std::string exitCode = "(exit code " + std::to_string(kDisplayLostExitCode) + ").";
    if (!quitBegun)
        EndProcessWithoutDisplay("The game ends without its display " + exitCode);
    const char* save =
        endSaveFailed ? "its save failed (the player's profile was not written)" : "its save is done";
    EndProcessWithoutDisplay(std::string("The game was quitting: ") + save +
                             ", the rest of the quit needs the display; the game ends without it " + exitCode);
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
    const auto deadline = std::chrono::steady_clock::now() + GameThreadPatience();
    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kParkStep);
    EndProcessWithoutDisplay("The game's thread did not end the game without its display; it ends unsaved (exit "
                             "code " +
                             std::to_string(kDisplayLostExitCode) + ").");
}

void MarkWindowLost()
{
    windowGone = true;
    windowLost = true;
}

int OnXError(Display* display, XErrorEvent* error)
{
    if (watch.window != 0 && error->resourceid == watch.window) {
        MarkWindowLost();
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

void NoteConnectionLost()
{
    if (connectionLost.exchange(true))
        return;
    ZAV::CLog& log = ZAV::CLog::GetInstance();
    if (log.IsOpen() && !lossLogged.exchange(true))
        log.Error(kConnectionLostLine);
}

int OnXConnectionLost(Display* display)
{
    NoteConnectionLost();
    if (std::this_thread::get_id() == watch.watcher)
        EndWithoutDisplay();
    HandOverToGameThread(display);
}

// A call into the graphics library under way (nreCallGraphicsLibrary). Read by the fault handler,
// which may use only what is safe in a signal handler: the sockets are found before the call.
constexpr int kGraphicsCallSignals[] = {SIGSEGV, SIGBUS};
constexpr int kMaxXSockets = 8;
constexpr int kFirstXPort = 6000;
struct SGraphicsCall {
    std::atomic<pid_t> thread{0};
    sigjmp_buf escape;
    struct sigaction previous[std::size(kGraphicsCallSignals)] = {};
    int sockets[kMaxXSockets] = {};
    int socketCount = 0;
};
SGraphicsCall graphicsCall;

// The number of the X display that DISPLAY names ("host:N.S", ":N"); none (-1) when it names none.
int XDisplayNumber()
{
    const char* name = std::getenv("DISPLAY");
    const char* colon = name != nullptr ? std::strrchr(name, ':') : nullptr;
    if (colon == nullptr)
        return -1;
    int number = -1;
    const char* end = colon + std::strlen(colon);
    const auto [last, error] = std::from_chars(colon + 1, end, number);
    return error == std::errc() && (last == end || *last == '.') && number >= 0 ? number : -1;
}

// Whether the socket is connected to the server of X display `number`: its local socket
// ("/tmp/.X11-unix/XN", abstract or in the file system) or its TCP port.
bool IsXServerSocket(int fd, int number)
{
    sockaddr_storage address = {};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    switch (address.ss_family) {
    case AF_UNIX: {
        const auto& local = reinterpret_cast<const sockaddr_un&>(address);
        const std::size_t pathOffset = offsetof(sockaddr_un, sun_path);
        if (length <= pathOffset)
            return false;
        std::string_view path(local.sun_path, length - pathOffset);
        if (path.front() == '\0')
            path.remove_prefix(1);
        path = path.substr(0, path.find('\0'));
        return path.ends_with("/.X11-unix/X" + std::to_string(number));
    }
    case AF_INET: return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port) == kFirstXPort + number;
    case AF_INET6: return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port) == kFirstXPort + number;
    default: return false;
    }
}

void FindXServerSockets()
{
    graphicsCall.socketCount = 0;
    const int number = XDisplayNumber();
    DIR* folder = number >= 0 ? ::opendir("/proc/self/fd") : nullptr;
    if (folder == nullptr)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd == ::dirfd(folder) || !IsXServerSocket(fd, number))
            continue;
        if (graphicsCall.socketCount < kMaxXSockets)
            graphicsCall.sockets[graphicsCall.socketCount++] = fd;
    }
    ::closedir(folder);
}

// Safe in a signal handler: the server's end closed (it ended, or it closed this client), or the
// connection shut on this side after an error.
bool IsXConnectionBroken()
{
    if (connectionLost)
        return true;
    for (int index = 0; index < graphicsCall.socketCount; ++index) {
        pollfd state{graphicsCall.sockets[index], POLLIN | POLLRDHUP, 0};
        if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0)
            return true;
    }
    return false;
}

void PassFaultOn(int signal, siginfo_t* info, void* context)
{
    std::size_t index = 0;
    while (kGraphicsCallSignals[index] != signal)
        ++index;
    const struct sigaction& previous = graphicsCall.previous[index];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // Blocked while this handler runs, the signal raised again comes on return, to the default
    // action, as a fault repeated on return would.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void OnFaultInGraphicsCall(int signal, siginfo_t* info, void* context)
{
    if (::gettid() == graphicsCall.thread.load() && IsXConnectionBroken())
        siglongjmp(graphicsCall.escape, 1);
    PassFaultOn(signal, info, context);
}

void SetGraphicsCallHandlers(bool on)
{
    for (std::size_t index = 0; index < std::size(kGraphicsCallSignals); ++index) {
        if (!on) {
            ::sigaction(kGraphicsCallSignals[index], &graphicsCall.previous[index], nullptr);
            continue;
        }
        struct sigaction action = {};
        action.sa_sigaction = &OnFaultInGraphicsCall;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(kGraphicsCallSignals[index], &action, &graphicsCall.previous[index]);
    }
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

void nreNoteQuitBegun()
{
    quitBegun = true;
}

void nreNoteEndSave(bool saved)
{
    endSaveFailed = !saved;
}

void nreSetXConnectionLostWithoutWindow(void (*onConnectionLost)(void* context), void* context)
{
    lostWithoutWindow = onConnectionLost;
    lostWithoutWindowContext = context;
}

void nreCallGraphicsLibrary(const std::function<void()>& call)
{
    FindXServerSockets();
    graphicsCall.thread = ::gettid();
    SetGraphicsCallHandlers(true);
    if (sigsetjmp(graphicsCall.escape, 1) == 0) {
        call();
        SetGraphicsCallHandlers(false);
        graphicsCall.thread = 0;
        return;
    }
    // Out of the library's frames, which never run again: the process ends here.
    SetGraphicsCallHandlers(false);
    graphicsCall.thread = 0;
    NoteConnectionLost();
    EndWithoutDisplay();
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
    windowGone = false;
    connectionLost = false;
    lossLogged = false;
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
    windowGone = false;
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
        MarkWindowLost();
}

bool nreTakeWindowLost()
{
    return windowLost.exchange(false);
}

bool nreWindowGone()
{
    return windowGone;
}
