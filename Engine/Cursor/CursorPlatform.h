#pragma once

#include "core/nreHandles.h"

#include <memory>

namespace ZAV {

// What the cursor manager asks of the platform about the system pointer. The engine uses the
// system's (the platform instance and SDL); tests put a recorder in its place, since a read-back
// of the window's pixels never shows the system pointer.
class ICursorPlatform {
public:
    virtual ~ICursorPlatform() = default;

    // The image of a standard system cursor or of one of the program's own cursors by resource
    // id; null when there is none. The platform keeps it as long as it exists itself.
    virtual nreCursorHandle LoadCursor(int resourceId) = 0;
    // The system arrow; null when even that cannot be had.
    virtual nreCursorHandle GetArrowCursor() = 0;
    // The image shown over the window's client area; null shows none.
    virtual void SetSystemCursor(nreCursorHandle cursor) = 0;
    // The platform's hide-mouse state: the system pointer hidden over the client area.
    virtual bool IsMouseHidden() = 0;
    virtual void SetMouseHidden(bool hidden) = 0;
    virtual bool IsMouseOverWindow() = 0;
    // The window is in windowed mode (not full screen).
    virtual bool IsWindowed() = 0;
    // The system pointer lies over the window's client area.
    virtual bool IsPointerInClientArea() = 0;
    // Sets the system pointer to its own position, so that a new image shows at once.
    virtual void RefreshPointer() = 0;
};

// The system's: the process's platform instance (nothing happens without one) and the cursors
// of the video system, made once per id and freed with the object.
std::unique_ptr<ICursorPlatform> MakeSystemCursorPlatform();

} // namespace ZAV
