#pragma once

#include "core/Linux/Gfx/GfxRenderer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

// A hidden SDL window with an OpenGL 3.3 core context, made by a test for the renderer. It is
// the renderer's host: its present reads the back buffer (GL leaves it undefined after a swap)
// and then swaps. It has no game files and draws no quad outlines.
class GLTestWindow : public InreRendererHost {
public:
    GLTestWindow(int width, int height);
    ~GLTestWindow() override;

    // Empty when the window and its context stand; otherwise why not (the test skips).
    const std::string& Failure() const { return failure_; }
    // The display is there but kept refusing SDL: the test fails rather than skips.
    bool DisplayRefused() const { return displayRefused_; }

    SDL_Window* GetSdlWindow() const override { return window_; }
    SDL_GLContext GetGlContext() const override { return context_; }
    void PresentFrame() override;
    nreRendererState RendererState() override;
    bool DrawsQuadOutlines() override { return false; }
    std::recursive_mutex& TextureLock() override { return textureLock_; }
    nreResourceReader& Resources() override;

    // The last presented frame, top row first.
    uint32_t Pixel(int x, int y) const; // 0xFFRRGGBB: the back buffer's alpha is not compared
    int presents = 0;

    // Windowed, window = virtual = the window size, unless a test changes it. The renderer
    // derives the aspect quotient from the sizes.
    GfxScreen screen;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_;
    int height_;
    std::vector<uint8_t> frame_; // RGBA, top row first
    std::recursive_mutex textureLock_;
    std::string failure_;
    bool displayRefused_ = false;
};

// Skips the current test when no window with a GL 3.3 context can be made; fails it when the
// display is there but unreachable.
#define SKIP_WITHOUT_GL(window) \
    do { \
        if ((window).DisplayRefused()) \
            FAIL() << "the X display refused SDL: " << (window).Failure(); \
        if (!(window).Failure().empty()) \
            GTEST_SKIP() << "no GL 3.3 context: " << (window).Failure(); \
    } while (0)
