#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace ZAV::Tools {

// What the end-to-end tests and the start-up benchmark do to a game program: start it with its
// own environment, find its window on the X display, read the window's pixels, give it a
// player's clicks and keys, follow its log and stop it.

// Runs an X tool (xdotool, xwininfo) to its end on the display (DISPLAY's when empty); its
// standard output, none when it failed. A busy X server refuses a connection now and then: a
// failed run is tried again a few times.
std::optional<std::string> RunXTool(const std::vector<std::string>& arguments, const std::string& display = "");

class CGameProcess {
public:
    // Starts the program with the arguments; the environment is this process's with the given
    // "NAME=value" entries set on top. Its standard error goes to the file errorOutput, and its
    // standard output to the file output, when they are named. Running() is false when it could
    // not be started.
    CGameProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& errorOutput = "",
                 const std::string& output = "");
    ~CGameProcess();
    CGameProcess(const CGameProcess&) = delete;
    CGameProcess& operator=(const CGameProcess&) = delete;

    pid_t Pid() const { return pid_; }
    std::chrono::steady_clock::time_point StartTime() const { return start_; }
    // Still running; once it has ended, ExitStatus() holds its wait status.
    bool Running();
    int ExitStatus() const { return status_; }
    // The exit code once it has ended (-signal when a signal ended it); none while it still runs
    // after the patience, or when it never started.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience);
    // SIGTERM, then SIGKILL when it has not ended within the grace time.
    void Stop(std::chrono::milliseconds grace);

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
};

// 0xAARRGGBB pixels of a window, rows top to bottom.
struct SWindowPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An X server of one's own (Xvfb on a free display number), so that no other program's windows
// cover the game's. Stopped with the object.
class CPrivateDisplay {
public:
    // authority: an authority file whose keys alone the server admits; none: it admits anyone.
    explicit CPrivateDisplay(const std::string& screen = "1920x1080x24", const std::string& authority = "");
    ~CPrivateDisplay();
    CPrivateDisplay(const CPrivateDisplay&) = delete;
    CPrivateDisplay& operator=(const CPrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
};

class CWindowProbe {
public:
    // Opens the display of that name; the default is the one of DISPLAY.
    explicit CWindowProbe(const std::string& display = "");
    ~CWindowProbe();
    CWindowProbe(const CWindowProbe&) = delete;
    CWindowProbe& operator=(const CWindowProbe&) = delete;

    bool IsOpen() const { return display_ != nullptr; }
    // The largest viewable top-level window that the process marked as its own (_NET_WM_PID);
    // 0 when it has none yet.
    unsigned long FindWindowOf(pid_t pid);
    // The window's pixels inside the rectangle (clipped to the window); empty when it cannot be
    // read (not viewable, gone).
    SWindowPixels Capture(unsigned long window, int x, int y, int width, int height);
    SWindowPixels CaptureAll(unsigned long window);
    // Moves the pointer to a point of the screen (root window coordinates).
    void MovePointer(int x, int y);
    // Gives the keyboard focus to the window, or with 0 to the screen's root, away from every
    // program's window: what a window manager does when the player switches windows.
    void SetFocus(unsigned long window);
    // Moves the pointer to a point of the window and presses and releases the left button, as a
    // player's hand would (xdotool through the XTEST extension, so the program sees real events).
    bool ClickAt(unsigned long window, int x, int y);
    // Presses keys given as xdotool names ("space", "alt+F4") to the window under the pointer.
    bool PressKeys(const std::string& keys);
    // Types the text to the window under the pointer, a key at a time.
    bool TypeText(const std::string& text);
    // Runs xdotool on this probe's display to its end; false when it failed.
    bool RunXdotool(const std::vector<std::string>& arguments);

private:
    ::_XDisplay* display_ = nullptr;
    std::string name_;
};

// Reads the lines that a program appends to a text file, as they come.
class CLogFollower {
public:
    explicit CLogFollower(std::string path) : path_(std::move(path)) {}
    // The complete lines added since the last call.
    std::vector<std::string> NewLines();

private:
    std::string path_;
    size_t offset_ = 0;
    std::string partial_;
};

} // namespace ZAV::Tools
