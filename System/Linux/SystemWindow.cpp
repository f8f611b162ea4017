// The game window, the pointer over it, the clipboard and message boxes.
#include "System/Linux/SystemUtilities.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "System/Linux/ProgramImages.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <SDL.h>

#include <string>

namespace ZAV::System {

namespace {

// Module name that the window checks and error reports below are tagged with.
constexpr std::string_view kSystemWindowModule = ZAV_LOG_MODULE("System/Linux/SystemUtilities");

} // namespace

SDL_Window* GetGameWindowHandle()
{
    // Asks the platform layer for its window handle; when there is no platform layer, the fallback
    // argument makes the result null.
    return WithPlatform<SDL_Window*>(nullptr,
                                     [](NRE& nre) { return nre.System_GetStateHwnd(nreHwndState::Window); });
}

bool IsGameWindowForeground()
{
    SDL_Window* window = GetGameWindowHandle();
    // Foreground here means the window holds the keyboard focus; a missing window counts as not
    // foreground.
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void RestoreGameWindow()
{
    if (SDL_Window* window = GetGameWindowHandle())
        SDL_RestoreWindow(window);
}

void MinimizeGameWindow()
{
    if (SDL_Window* window = GetGameWindowHandle())
        SDL_MinimizeWindow(window);
}

bool IsCursorInClientArea()
{
    SDL_Window* window = GetGameWindowHandle();
    // A missing window is reported through the check, and the pointer then counts as outside.
    if (!ZAV_CHECK(kSystemWindowModule, window != nullptr))
        return false;
    // A window mapped over ours under a resting pointer leaves the position inside; the platform
    // says the pointer left (X's crossing event, SDL's mouse focus), and that it came back.
    if (SDL_GetMouseFocus() != window)
        return false;
    int x = 0;
    int y = 0;
    // Global coordinates are screen pixels, which is why they are compared against the window's
    // screen position and size and not read relative to the window.
    SDL_GetGlobalMouseState(&x, &y);
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window, &left, &top);
    SDL_GetWindowSize(window, &width, &height);
    // Right and bottom edges are exclusive: with the window at (100, 50) and 800×600, x = 899 is
    // inside and x = 900 is not.
    return x >= left && y >= top && x < left + width && y < top + height;
}

bool ClientToScreen(SIntPoint& point)
{
    SDL_Window* window = GetGameWindowHandle();
    if (window == nullptr)
        return false;
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    // Only the window's screen offset is added: client (10, 20) with the window at (100, 50)
    // becomes (110, 70).
    point.x += left;
    point.y += top;
    return true;
}

void RepositionCursor()
{
    // A null cursor makes SDL redraw the current cursor; this is skipped without the video
    // subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_SetCursor(nullptr);
}

void ClipCursorToRect(const SIntRect& rect)
{
    SDL_Window* window = GetGameWindowHandle();
    if (window == nullptr)
        return;
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    // The screen rectangle becomes window-relative, with width and height taken from the exclusive
    // right and bottom: screen 100..300 with the window at x = 100 gives x = 0 and width 200.
    const SDL_Rect inWindow{rect.left - left, rect.top - top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetWindowMouseRect(window, &inWindow);
}

void ReleaseCursorClip()
{
    // A null rectangle lifts the confinement set by ClipCursorToRect.
    if (SDL_Window* window = GetGameWindowHandle())
        SDL_SetWindowMouseRect(window, nullptr);
}

SDL_Cursor* LoadCursorResource(int cursorId)
{
    // Without the video subsystem no cursor can be created, so every id gives null.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    switch (cursorId) {
    case GetArrowCursorId(): return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    case GetHandCursorId(): return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    case GetNoCursorId(): return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
    default: break;
    }
    // The program's own cursors are colour cursors made from its compiled-in pictures.
    const SProgramImage* image = cursorId != GetAppIconId() ? FindProgramImage(cursorId) : nullptr;
    if (image == nullptr)
        return nullptr;
    SDL_Surface* surface = LoadProgramImageSurface(cursorId);
    if (surface == nullptr)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image->hotX, image->hotY);
    // The surface is freed here whether or not the cursor was created.
    SDL_FreeSurface(surface);
    if (cursor == nullptr)
        ReportError(kSystemWindowModule,
                    std::to_string(cursorId) + " - the system refused the program's cursor: " + SDL_GetError());
    return cursor;
}

// The clipboard belongs to a window of the running video system; without one it is not there,
// as a clipboard that cannot be opened.
void CopyTextToClipboard(const std::string& text)
{
    // Empty text is ignored, so the clipboard keeps what it had.
    if (text.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_SetClipboardText(text.c_str());
}

std::string GetClipboardText()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    // SDL returns an allocated string; it is copied into the result before being released with
    // SDL_free.
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    SDL_free(text);
    return copy;
}

int ShowErrorMessage(const std::string& text, const std::string& caption)
{
    // The three message functions call ShowMessageBox the same way and differ only in the icon.
    return ShowMessageBox(text, caption, EMessageBoxIcon::Error, true);
}

int ShowWarningMessage(const std::string& text, const std::string& caption)
{
    return ShowMessageBox(text, caption, EMessageBoxIcon::Warning, true);
}

int ShowInfoMessage(const std::string& text, const std::string& caption)
{
    return ShowMessageBox(text, caption, EMessageBoxIcon::Information, true);
}

} // namespace ZAV::System
