/*
 * Gives renderer tests a hidden SDL window with a GL 3.3 core context and acts as the renderer's
 * host. All screen sizes equal the window size, RendererState copies them with the scale factors,
 * and Resources supplies an empty reader. PresentFrame reads the default framebuffer into frame_
 * (top row first) before swapping and counts each call. Pixel answers from that copy, and failure_
 * explains why the test must skip.
 */
#include "support/GLTestWindow.h"

#include "support/TestDisplay.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace {

// epoxy_gl_version reports major * 10 + minor, so 33 means 3.3.
constexpr int RequiredGLVersion = 33;

} // namespace

GLTestWindow::GLTestWindow(int width, int height) : width_(width), height_(height)
{
    // The sizes are set before any check, so RendererState reports them even when no window was
    // made.
    screen.windowed = true;
    screen.windowWidth = screen.displayWidth = screen.virtualWidth = width;
    screen.windowHeight = screen.displayHeight = screen.virtualHeight = height;
    if (!ZAV::Test::HasDisplay()) {
        failure_ = "no X display";
        return;
    }
    failure_ = ZAV::Test::KeepVideoForTheWholeProgram();
    if (!failure_.empty()) {
        displayRefused_ = true;
        return;
    }
    // These attributes must be set before the window and context are created to take effect; depth
    // size 0 asks for no depth buffer.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("renderer test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        failure_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        failure_ = SDL_GetError();
        return;
    }
    // Swap interval 0 keeps SDL_GL_SwapWindow from waiting for vertical sync.
    SDL_GL_SetSwapInterval(0);
    // A context of an older version can still be granted; in that case failure_ reads, for
    // example, "OpenGL 21".
    if (epoxy_gl_version() < RequiredGLVersion)
        failure_ = "OpenGL " + std::to_string(epoxy_gl_version());
}

GLTestWindow::~GLTestWindow()
{
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
}

nreRendererState GLTestWindow::RendererState()
{
    nreRendererState state;
    // Copies the screen-size part of the state; the scale factors are then used for both window
    // and display.
    static_cast<nreScreenSizes&>(state) = screen;
    state.scales.virtualToWindowX = state.scales.virtualToDisplayX = screen.scaleX;
    state.scales.virtualToWindowY = state.scales.virtualToDisplayY = screen.scaleY;
    return state;
}

nreResourceReader& GLTestWindow::Resources()
{
    // One empty reader is shared by every window.
    static nreNoResources files;
    return files;
}

void GLTestWindow::PresentFrame()
{
    const size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(stride * height_);
    // Binding framebuffer 0 makes the read use the default framebuffer rather than one the
    // renderer left bound. The read comes before the swap, after which the back buffer's contents
    // are not defined.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame_.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y)
        std::memcpy(frame_.data() + stride * y, bottomUp.data() + stride * (height_ - 1 - y), stride);
    SDL_GL_SwapWindow(window_);
    ++presents;
}

uint32_t GLTestWindow::Pixel(int x, int y) const
{
    if (frame_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* p = frame_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
