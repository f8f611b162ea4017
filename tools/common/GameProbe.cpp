#include "GameProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace ZAV::Tools {

namespace {

// The value before "=" of an environment entry.
std::string NameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

// 8-bit channel from a pixel value and the visual's mask.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255UL / top);
}

} // namespace

CGameProcess::CGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& own : environment)
            replaced = replaced || NameOf(own) == NameOf(*entry);
        if (!replaced)
            entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopies{program};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    start_ = std::chrono::steady_clock::now();
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
}

CGameProcess::~CGameProcess()
{
    Stop(std::chrono::milliseconds(3000));
}

bool CGameProcess::Running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        pid_ = -1;
        return false;
    }
    return true;
}

void CGameProcess::Stop(std::chrono::milliseconds grace)
{
    if (!Running())
        return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
        pid_ = -1;
    }
}

CPrivateDisplay::CPrivateDisplay(const std::string& screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // The server writes its display number into the pipe once it accepts connections.
    const std::string writeEnd = std::to_string(fds[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", writeEnd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        name_ = ":" + number;
}

CPrivateDisplay::~CPrivateDisplay()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

CWindowProbe::CWindowProbe(const std::string& display)
    : display_(XOpenDisplay(display.empty() ? nullptr : display.c_str()))
{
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
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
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
        if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) != Success || data == nullptr)
            continue;
        const bool own = items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid;
        XFree(data);
        XWindowAttributes attributes;
        if (!own || XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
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
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
}

bool CWindowProbe::RunXdotool(const std::vector<std::string>& arguments)
{
    if (display_ == nullptr)
        return false;
    XSync(display_, False);
    std::vector<std::string> argumentCopies{"xdotool"};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (NameOf(*entry) != "DISPLAY")
            entries.emplace_back(*entry);
    entries.push_back("DISPLAY=" + name_);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

std::vector<std::string> CLogFollower::NewLines()
{
    std::vector<std::string> lines;
    std::ifstream file(path_, std::ios::binary);
    if (!file)
        return lines;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < static_cast<std::streamoff>(offset_)) {
        // The file was made anew.
        offset_ = 0;
        partial_.clear();
    }
    file.seekg(static_cast<std::streamoff>(offset_));
    std::string text(static_cast<size_t>(size) - offset_, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    offset_ += static_cast<size_t>(file.gcount());
    partial_.append(text, 0, static_cast<size_t>(file.gcount()));
    size_t begin = 0;
    for (size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n', begin)) {
        lines.push_back(partial_.substr(begin, end - begin));
        begin = end + 1;
    }
    partial_.erase(0, begin);
    return lines;
}

} // namespace ZAV::Tools
