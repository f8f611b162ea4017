#pragma once

#include "core/nreVirtualScreen.h"

#include <cstdint>

namespace ZAV {

class CObjectManager;

// What the object model reads of the engine object and asks of it. The engine implements it and
// installs itself at start-up; tests install their own. Until something is installed, the
// answers of a freshly started engine apply: running, frame 0, the mouse at (0, 0), no object
// manager.
class IEngineServices {
public:
    static constexpr int kRunStateStarting = 0;
    static constexpr int kRunStateRunning = 1;
    // The application window is in the background and frames go on (the platform is told not
    // to suspend).
    static constexpr int kRunStateInactive = 2;
    static constexpr int kRunStateSuspended = 3;
    // The engine's last state: objects deleted now must not call into the scripts.
    static constexpr int kRunStateShuttingDown = 4;

    virtual ~IEngineServices() = default;

    virtual int GetRunState() const = 0;
    // Counted up at the start of every frame the engine runs.
    virtual uint64_t GetFrameCounter() const = 0;
    // Virtual-screen coordinates, refreshed once per frame before the object manager's update.
    virtual float GetMouseX() const = 0;
    virtual float GetMouseY() const = 0;
    // Stores the position as the engine's mouse position and moves the system pointer there
    // when the window is in the foreground.
    virtual void SetMousePosition(float x, float y) = 0;
    virtual bool IsTestMode() const = 0;
    // The pointer lies over the window's client area; a held mouse button captures the mouse
    // for the window. Both refreshed with the mouse position.
    virtual bool IsCursorInClientArea() const { return true; }
    virtual bool IsMouseCaptured() const { return false; }
    // The virtual screen in whole pixels.
    virtual int GetVirtualScreenWidth() const { return NRE_DEFAULT_VIRTUAL_WIDTH; }
    virtual int GetVirtualScreenHeight() const { return NRE_DEFAULT_VIRTUAL_HEIGHT; }
    // The same-z reorder option: objects of equal layer and screen z take turns in front.
    virtual bool IsSameZRenderReorderEnabled() const = 0;
    // Null while the engine has none (before start-up, after shut-down).
    virtual CObjectManager* GetObjectManager() const = 0;
};

// The installed services, or the fresh-engine defaults.
IEngineServices& GetEngineServices();

// Installs the services (null: back to the defaults); returns those installed before, null for
// the defaults.
IEngineServices* SetEngineServices(IEngineServices* services);

} // namespace ZAV
