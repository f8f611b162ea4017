#pragma once

// The application's side of the platform layer: the only way NRE calls upward (besides the log).
// The engine object implements it and hands it over through the listener state.
class InreListener {
public:
    virtual ~InreListener() = default;

    // Once per frame; true ends NRE::System_Start.
    virtual bool FrameFunc() = 0;
    // Once per frame after FrameFunc, and on paint in windowed mode; the result is not used.
    virtual bool RenderFunc() = 0;
    // Polled while the window is inactive and frames are suspended; true ends the loop.
    virtual bool QuitRequestedFunc() { return false; }
    virtual bool FocusLostFunc() { return false; }
    virtual bool FocusGainFunc() { return false; }
    // Close button, Alt+F4, and a device that cannot be restored; true lets the window close.
    virtual bool ShouldExit() { return true; }
    // Asked before every switch between windowed and full screen; false refuses it.
    virtual bool ToggleFullscreenRequestFunc() { return true; }
    virtual bool FullscreenChangedFunc() { return true; }
    virtual bool DisplayChangedFunc() { return true; }
    virtual bool DeviceRestoredFunc() { return true; }
    // The connection to the display is gone and the process ends right after: save what can be
    // saved without a display. Called from inside the window system's call that failed.
    virtual void DisplayLostFunc() {}
};
