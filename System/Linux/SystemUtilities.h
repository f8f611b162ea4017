#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

struct SDL_Cursor;
struct SDL_Window;

// The system services the engine needs outside the platform layer, over the Linux desktop:
// folders, clipboard, links, commands, priority, message boxes, screen and window queries.
namespace ZAV::System {

// Special folders, numbered as the content and the engine's callers know them.
enum class ESpecialFolder : int {
    Documents = 5,
    RoamingAppData = 26,
    LocalAppData = 28,
    CommonAppData = 35,
};

struct SIntPoint {
    int x = 0;
    int y = 0;
};

// Corners in screen pixels; right and bottom lie just outside.
struct SIntRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Folders and paths.

// The storage folder: OpenStorageFolder (StorageFolder.h).
// The special folder joined with subPath, created with every missing level (a failure throws
// the file-system error); the empty path when the folder does not exist on this system.
boost::filesystem::path GetSpecialFolderSubPath(ESpecialFolder folder, const boost::filesystem::path& subPath);
// The user's documents folder ($XDG_DOCUMENTS_DIR, else the XDG documents folder of
// user-dirs.dirs, else ~/Documents); not created.
boost::filesystem::path GetMyDocumentsPath();
boost::filesystem::path GetModuleFilePath();
boost::filesystem::path GetModuleFolder();

// Clipboard, links, commands. The clipboard works while the game's video system is up.
void CopyTextToClipboard(const std::string& text);
std::string GetClipboardText();
// Starts the program (looked for on PATH) with the argument vector, the program's name first; no
// shell sees it. Does not wait: the program is reaped in the background. 0, or the error number
// when it could not start.
int StartProgram(const std::vector<std::string>& arguments);
// Hands the trimmed link to the desktop (xdg-open, no shell) without waiting; false when the
// link is empty or the opener cannot start.
bool OpenLink(const std::string& link);
// Runs the command line through /bin/sh and waits: its exit status, or -1 when it did not run
// or ended by a signal.
int RunCommandLine(const std::string& command);

// Process priority, for every thread of the process. Levels: 0 normal, 1 above normal,
// 2 below normal, 3 idle, 4 high, 5 background, 6 end of background. Raising the priority needs
// a privilege the game seldom has: then, as for an unknown level, nothing changes and the
// result is false (and the refusal is logged).
// The background mode (5 until 6) and the low priority (SetLowPriority, the test mode's) lower
// each thread's priority while they last, never raise one, and when the last of them ends give
// each thread they lowered its own priority back: the one it had when the first began, or for a
// thread started meanwhile the one of the thread that started it. A thread that set its own
// priority meanwhile keeps it.
bool SetProcessPriority(int level);
void SetLowPriority(bool on);
void SetBackgroundMode(bool on);

// Message boxes with an OK button, captioned caption + " - " + the application name.
int ShowErrorMessage(const std::string& text, const std::string& caption);
int ShowWarningMessage(const std::string& text, const std::string& caption);
int ShowInfoMessage(const std::string& text, const std::string& caption);

// The pointer speed is a desktop-wide setting: reported as 0 and never changed.
int GetMouseSpeed();
void SetMouseSpeed(int speed);

// Screen and memory.
int GetWorkAreaWidth();
int GetWorkAreaHeight();
int GetDesktopWidth();
int GetDesktopHeight();
bool IsPortraitScreen();
float GetDpiScaleX();
float GetDpiScaleY();
float GetAvailablePhysicalMemoryMB();
void PlayMessageBeep();

// The game window (the platform layer's window), or null before it exists.
SDL_Window* GetGameWindowHandle();
bool IsGameWindowForeground();
void RestoreGameWindow();
void MinimizeGameWindow();
// The pointer lies on the game window's client area and nothing covers the window there.
bool IsCursorInClientArea();
// Client coordinates of the game window to screen coordinates, in place.
bool ClientToScreen(SIntPoint& point);
// Shows the current cursor again (after the window system may have replaced it).
void RepositionCursor();
void ClipCursorToRect(const SIntRect& rect);
void ReleaseCursorClip();

// The standard cursors by their well-known ids and the program's own cursors by their resource
// ids (ProgramImages.h); other ids, and any id while the video system is down, give null. The
// caller frees the cursor (SDL_FreeCursor) while the video system is up.
SDL_Cursor* LoadCursorResource(int cursorId);
constexpr int GetArrowCursorId()
{
    return 32512;
}
constexpr int GetHandCursorId()
{
    return 32649;
}
constexpr int GetNoCursorId()
{
    return 32648;
}

} // namespace ZAV::System
