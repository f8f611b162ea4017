/*
 * Starts and stops child programs with posix_spawn, drives an X display through Xlib and the
 * xdotool program, and follows a growing log file. Every spawn builds its environment with
 * EnvironmentWith and its argv and envp arrays with Pointers, whose pointers stay valid only while
 * the string vectors they point into live. CGameProcess reaps its child through Running(), the one
 * place besides Stop's SIGKILL path that calls waitpid on it, and keeps the wait status once the
 * child has gone. CWindowProbe runs xdotool on the display it opened, by name, so xdotool and the
 * probe's own Xlib requests reach the same server.
 */
#include "GameProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

// The process environment, copied by EnvironmentWith and passed unchanged to Xvfb.
extern char** environ;

namespace ZAV::Tools {

namespace {

// The value before "=" of an environment entry.
std::string NameOf(const std::string& entry)
{
    // With no "=" the whole entry is the name, since find gives npos and substr takes the rest.
    return entry.substr(0, entry.find('='));
}

// 8-bit channel from a pixel value and the visual's mask.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    // A visual without this channel reads as 0.
    if (mask == 0)
        return 0;
    int shift = 0;
    // Shifts to the mask's lowest set bit, then scales the field from its own maximum to 255: for
    // a 5-bit red mask 0xF800 the shift is 11 and top is 31, so a field of 31 gives 255 and a
    // field of 16 gives 131.
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255UL / top);
}

// Null-terminated array for argv or envp; the pointers point into the strings, so the vector of
// strings must not be resized or freed before the spawn that uses them.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment with the "NAME=value" entries set on top, a later entry over an
// earlier one of the same name.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    // Copies the entries, so environ itself is never changed.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    // Each override first removes every entry of its name and is then appended, so {"A=1", "A=2"}
    // leaves only A=2.
    for (const std::string& own : overrides) {
        std::erase_if(entries, [&own](const std::string& entry) { return NameOf(entry) == NameOf(own); });
        entries.push_back(own);
    }
    return entries;
}

constexpr int kToolAttempts = 5;
constexpr std::chrono::milliseconds kToolRetryPause{200};

} // namespace

std::optional<std::string> RunXTool(const std::vector<std::string>& arguments, const std::string& display)
{
    // An empty display keeps the inherited DISPLAY; otherwise it replaces it.
    std::vector<std::string> entries = EnvironmentWith(
        display.empty() ? std::vector<std::string>{} : std::vector<std::string>{"DISPLAY=" + display});
    std::vector<char*> envp = Pointers(entries);
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv = Pointers(argumentCopies);
    // Only a tool that started and then exited badly is tried again; a failed pipe or spawn ends
    // the call at once.
    for (int attempt = 0; attempt < kToolAttempts; ++attempt) {
        int output[2];
        if (pipe(output) != 0)
            return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the pipe's write end becomes standard output and its read end is closed.
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        pid_t pid = -1;
        // posix_spawnp searches PATH for argv[0]; it returns 0 or an error number.
        const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end before reading, so read returns 0 once the child's copy
        // is closed at its exit.
        close(output[1]);
        std::string text;
        char buffer[4096];
        // All output is read before waitpid: a child with more output than the pipe holds would
        // otherwise block on writing and never exit.
        for (ssize_t got; failed == 0 && (got = read(output[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        close(output[0]);
        if (failed != 0)
            return std::nullopt;
        int status = 0;
        // A run ended by a signal counts as failed, like a non-zero exit.
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return text;
        std::this_thread::sleep_for(kToolRetryPause);
    }
    return std::nullopt;
}

CGameProcess::CGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::string& errorOutput,
                           const std::string& output)
{
    std::vector<std::string> entries = EnvironmentWith(environment);
#if defined(__SANITIZE_ADDRESS__)
    // At its exit the program closes SDL's video, which unloads the GL and X libraries before
    // the leak check runs: their own allocations then come from no known module, and no
    // suppression can name them. The engine's start-up and shutdown are leak-checked by the
    // engine's own tests, where those libraries stay loaded.
    for (std::string& entry : entries)
        if (entry.starts_with("ASAN_OPTIONS="))
            entry += ":detect_leaks=0";
#endif
    std::vector<char*> envp = Pointers(entries);
    // argv[0] is the program as given.
    std::vector<std::string> argumentCopies{program};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(argumentCopies);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The files are opened in the child, created or truncated with mode 0644; an empty name leaves
    // that stream inherited.
    if (!errorOutput.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorOutput.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // Taken before the spawn call, so time measured from StartTime() includes the spawn itself.
    start_ = std::chrono::steady_clock::now();
    // posix_spawn uses the program path as given, with no PATH search; on failure pid_ stays -1,
    // so Running() is false and Stop does nothing.
    started_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    if (!started_)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

CGameProcess::~CGameProcess()
{
    // A child still running at destruction gets SIGTERM and, after three seconds, SIGKILL.
    Stop(std::chrono::milliseconds(3000));
}

bool CGameProcess::Running()
{
    // After the child is reaped pid_ is -1, so later calls answer false without another waitpid.
    if (pid_ <= 0)
        return false;
    int status = 0;
    // WNOHANG returns at once, with pid_ only when the child has ended; its status is kept because
    // a reaped child cannot be waited for again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        pid_ = -1;
        return false;
    }
    return true;
}

std::optional<int> CGameProcess::WaitForExit(std::chrono::milliseconds patience)
{
    if (!started_)
        return std::nullopt;
    // Polls Running() every 2 ms until the child ends or the patience runs out.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Example: exit(3) gives 3; death by SIGKILL gives -9.
    if (WIFEXITED(status_))
        return WEXITSTATUS(status_);
    return -WTERMSIG(status_);
}

void CGameProcess::Stop(std::chrono::milliseconds grace)
{
    // Also reaps a child that has already ended, keeping its status.
    if (!Running())
        return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    // Polls every 10 ms within the grace time.
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Running()) {
        // SIGKILL cannot be caught, so the blocking waitpid after it returns.
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
        pid_ = -1;
    }
}

CPrivateDisplay::CPrivateDisplay(const std::string& screen, const std::string& authority)
{
    // pipe() sets no close-on-exec, so Xvfb inherits the write end whose number goes on its
    // command line.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The server writes its display number into the pipe once it accepts connections.
    const std::string writeEnd = std::to_string(fds[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", writeEnd,    "-screen",
                                          "0",    screen,       "-nolisten", "tcp"};
    if (!authority.empty()) {
        arguments.push_back("-auth");
        arguments.push_back(authority);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the read end is closed in Xvfb; the write end must stay open there for -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Spawned with this process's unchanged environment; PATH is searched for Xvfb.
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return 0 if Xvfb exits before writing, so the loop
    // ends instead of waiting.
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time up to the newline; each character has up to 10 seconds to
    // arrive, and a timeout, an error or end of file ends the loop with what has been read.
    while (pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // When nothing was read, name_ stays empty, which Name() reports as a failed start.
    if (!number.empty())
        name_ = ":" + number;
}

CPrivateDisplay::~CPrivateDisplay()
{
    // After SIGTERM, Xvfb is reaped with a blocking wait.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

CWindowProbe::CWindowProbe(const std::string& display)
    : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str()))
{
    // DisplayString gives the name actually opened, DISPLAY's value when the argument was empty;
    // RunXdotool hands it to xdotool.
    if (display_ != nullptr)
        name_ = DisplayString(display_);
    // Windows of other programs come and go between any two requests: a request about one that
    // is gone fails, and that failure is an answer, not the end of this process.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

CWindowProbe::~CWindowProbe()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

unsigned long CWindowProbe::FindWindowOf(pid_t pid)
{
    if (display_ == nullptr)
        return 0;
    // With only_if_exists True no atom is created: None means no client has set _NET_WM_PID on
    // this server yet, so no window can match.
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only the root's direct children, the top-level windows, are searched.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    long foundArea = 0;
    for (unsigned int i = 0; i < count; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // One 32-bit item is asked for; Xlib returns format-32 data as an array of long, which is
        // why it is read as long.
        if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) != Success ||
            data == nullptr)
            continue;
        const bool own = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
        // The property data is freed before any further continue.
        XFree(data);
        XWindowAttributes attributes;
        if (!own || XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        // Of the process's viewable windows the largest wins; on equal areas the first one found
        // stays.
        const long area = static_cast<long>(attributes.width) * attributes.height;
        if (area > foundArea) {
            found = children[i];
            foundArea = area;
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

SWindowPixels CWindowProbe::Capture(unsigned long window, int x, int y, int width, int height)
{
    SWindowPixels result;
    XWindowAttributes attributes;
    if (display_ == nullptr || window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return result;
    // Clips the rectangle to the window's right and bottom edges; CaptureAll relies on this when
    // it asks for 32768 by 32768.
    width = std::min(width, attributes.width - x);
    height = std::min(height, attributes.height - y);
    if (width <= 0 || height <= 0)
        return result;
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // Each channel is scaled to 8 bits through its mask and alpha is set opaque, so the
            // result is 0xAARRGGBB whatever the visual's depth.
            const unsigned long pixel = XGetPixel(image, col, row);
            result.pixels[static_cast<size_t>(row) * width + col] =
                0xFF000000u | Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                Channel(pixel, image->blue_mask);
        }
    XDestroyImage(image);
    return result;
}

SWindowPixels CWindowProbe::CaptureAll(unsigned long window)
{
    return Capture(window, 0, 0, 1 << 15, 1 << 15);
}

void CWindowProbe::MovePointer(int x, int y)
{
    if (display_ == nullptr)
        return;
    // With source None and destination root, the pointer goes to absolute root coordinates.
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    // XSync returns after the server has handled the warp.
    XSync(display_, False);
}

void CWindowProbe::SetFocus(unsigned long window)
{
    if (display_ == nullptr)
        return;
    // RevertToPointerRoot: if the focused window goes away, focus falls back to the pointer root.
    XSetInputFocus(display_, window != 0 ? window : DefaultRootWindow(display_), RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

bool CWindowProbe::RunXdotool(const std::vector<std::string>& arguments)
{
    if (display_ == nullptr)
        return false;
    // What this probe asked of the server (a pointer warp) is done before xdotool's requests.
    XSync(display_, False);
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // name_ is passed as DISPLAY, so xdotool reaches this probe's server.
    return RunXTool(command, name_).has_value();
}

// A window of 0 fails without running xdotool.
bool CWindowProbe::ClickAt(unsigned long window, int x, int y)
{
    // One command: the server takes the motion and the button in order. No "--sync": it waits
    // for the pointer to move, which never happens when it stands there already (a click again).
    return window != 0 && RunXdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                                      std::to_string(y), "click", "1"});
}

bool CWindowProbe::PressKeys(const std::string& keys)
{
    return RunXdotool({"key", keys});
}

bool CWindowProbe::TypeText(const std::string& text)
{
    // A pause between keys, so that a slow program sees each key in a frame of its own.
    return RunXdotool({"type", "--delay", "40", text});
}

std::vector<std::string> CLogFollower::NewLines()
{
    std::vector<std::string> lines;
    // Opened anew on each call, so a file that appears later or is replaced is picked up; a
    // missing file gives no lines and keeps the position.
    std::ifstream file(path_, std::ios::binary);
    if (!file)
        return lines;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // A file shorter than the position read so far counts as new: reading starts again from its
    // beginning and the unfinished line is dropped.
    if (size < static_cast<std::streamoff>(offset_)) {
        // The file was made anew.
        offset_ = 0;
        partial_.clear();
    }
    file.seekg(static_cast<std::streamoff>(offset_));
    std::string text(static_cast<size_t>(size) - offset_, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The position advances by the bytes actually read, not by the size asked for.
    offset_ += static_cast<size_t>(file.gcount());
    partial_.append(text, 0, static_cast<size_t>(file.gcount()));
    size_t begin = 0;
    // Every complete line is cut off without its newline, and the rest stays in partial_ for the
    // next call: partial_ "ab\ncd" gives the line "ab" and keeps "cd".
    for (size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', begin)) {
        lines.push_back(partial_.substr(begin, end - begin));
        begin = end + 1;
    }
    partial_.erase(0, begin);
    return lines;
}

} // namespace ZAV::Tools
