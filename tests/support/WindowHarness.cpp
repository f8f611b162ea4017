/*
 * Drives a real engine instance in a window, with a null renderer, a manual clock, scripted SDL
 * events and a recording listener wired in at construction. Open takes one reference on SDL video,
 * and the destructor releases it after shutdown. RunFrames ends the engine's loop from the
 * listener's frame callback by counting frames and moving the clock. WindowPixelsOnScreen reads a
 * window's contents back from the X server.
 */
#include "support/WindowHarness.h"

#include "support/SdlEvents.h"

#include "core/Linux/nreNullRenderer.h"

#include <cstdlib>
#include <SDL.h>
#include <gtest/gtest.h>
#include "core/Linux/nreX11Window.h"
// Last: X11's headers define macros (None, Bool) that clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace ZAV::Test {

namespace {
constexpr int kTestWindowWidth = 683;
constexpr int kTestWindowHeight = 384;
} // namespace

CWindowHarness::CWindowHarness()
{
    // Window tests run without a drawing device unless they install a renderer.
    nre_.SetRenderer(std::make_unique<nreNullRenderer>());
    nre_.SetClock(&clock_);
    nre_.SetEventSource(&events_);
    nre_.System_SetStateListener(nreListenerState::Listener, &listener_);
    nre_.System_SetStateBool(nreBoolState::Windowed, true);
    nre_.System_SetStateInt(nreIntState::WindowWidth, kTestWindowWidth);
    nre_.System_SetStateInt(nreIntState::WindowHeight, kTestWindowHeight);
}

CWindowHarness::~CWindowHarness()
{
    nre_.System_Shutdown();
    // Video is quit only when Open took a reference, which keeps starts and quits paired; a
    // harness that was never opened quits nothing.
    if (holdsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool CWindowHarness::Open()
{
    // With video held here, the window's own start-up only counts one more user of the
    // connection that stands.
    if (!holdsVideo_) {
        const std::string failure = StartVideo();
        if (!failure.empty()) {
            ADD_FAILURE() << "the X display refused SDL: " << failure;
            return false;
        }
        holdsVideo_ = true;
    }
    return nre_.System_Initiate();
}

void CWindowHarness::GiveFocus()
{
    events_.Feed({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
}

bool CWindowHarness::RunFrames(int frames, int stepMs, const std::function<void(int frame)>& inFrame)
{
    int frame = 0;
    // The callback captures frame and the arguments by reference, so it is cleared as soon as
    // System_Start returns.
    listener_.onFrame = [&]() {
        if (inFrame)
            inFrame(frame);
        // Returning true ends the loop. With frames = 3, inFrame sees 0, 1 and 2, and the clock
        // moves three steps in all. With frames = 0, one frame still runs.
        if (++frame >= frames)
            return true;
        clock_.Advance(stepMs);
        return false;
    };
    // The clock already stands stepMs ahead when the first frame runs.
    clock_.Advance(stepMs);
    const bool started = nre_.System_Start();
    listener_.onFrame = nullptr;
    return started;
}

std::vector<nreInputEvent> CWindowHarness::TakeEvents()
{
    std::vector<nreInputEvent> taken;
    nreInputEvent event;
    while (nre_.Input_GetEvent(event))
        taken.push_back(event);
    return taken;
}

std::vector<uint32_t> WindowPixelsOnScreen(SDL_Window* window)
{
    const nreX11Window shown = nreX11WindowOf(window);
    // A window with no X window behind it gives an empty result.
    if (!shown)
        return {};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    XImage* image = XGetImage(shown.display, shown.window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

} // namespace ZAV::Test
