#include "core/Linux/NRE_Impl.h"

#include "core/Linux/Gfx/GfxDriverFacts.h"
#include "core/Linux/nreWindowFill.h"
#include "core/Linux/nreWindowVideo.h"
#include "core/Linux/nreXConnection.h"
#include "core/InreListener.h"
#include "Helpers/Log.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kGlMajorVersion = 3;
constexpr int kGlMinorVersion = 3;
constexpr int kColourChannelBits = 8;
constexpr int kPrimaryDisplay = 0;

void LogError(const std::string& text)
{
    ZAV::CLog::GetInstance().Error(text);
}

void LogSdlError(const std::string& text)
{
    LogError(text + " (" + SDL_GetError() + ")");
}

void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, kColourChannelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A stored coordinate that would put more than half the window off the screen falls back to
// the centred one.
int PlaceOnAxis(int stored, int centred, int screenStart, int screenLength, int windowLength)
{
    const int lowest = screenStart - windowLength / 2;
    const int highest = screenStart + screenLength - windowLength / 2;
    return stored < lowest || stored > highest ? centred : stored;
}

} // namespace

bool NRE_Impl::System_Initiate()
{
    if (window_ != nullptr) {
        LogError("System_Initiate: the window exists already");
        return false;
    }
    std::string failure;
    if (!nreStartWindowVideo(failure)) {
        // The log may not be where anyone looks when no window ever appears: standard error says
        // what happened, in the player's words.
        LogError("Can't register window class (" + failure + ")");
        std::fprintf(stderr, "The game's window cannot open: %s\n", failure.c_str());
        return false;
    }
    videoStarted_ = true;
    FollowDesktopSize();

    if (IsHosted()) {
        // The host's window, made with SDL_WINDOW_OPENGL. Our frame loop pumps its events:
        // its input and size changes are ours.
        window_ = parentWindow_;
        ownsWindow_ = false;
        windowed_ = true;
        windowedRect_ = {0, 0, windowWidth_, windowHeight_};
    } else if (!CreateOwnWindow()) {
        System_Shutdown();
        return false;
    }

    glContext_ = SDL_GL_CreateContext(window_);
    if (glContext_ == nullptr) {
        LogSdlError("Can't create the OpenGL 3.3 core context");
        System_Shutdown();
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    ApplySwapInterval();

    arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (systemCursor_ == nullptr)
        systemCursor_ = arrowCursor_;
    if (ownsWindow_) {
        nreWatchXConnection(window_, &NRE_Impl::OnDisplayLost, &NRE_Impl::OnDisplayLostElsewhere, this);
        ApplyIcon();
        ApplyWindowPlacement();
        SDL_ShowWindow(window_);
        hasFocus_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    minimized_ = false;
    InitMouseState();
    // The lock keys' toggles are known before the first key event reports them.
    keyboard_.SetToggles(static_cast<uint16_t>(SDL_GetModState()));
    display_ = {};
    PollDisplayChange();

    gfxStarted_ = true;
    if (!renderer_->Gfx_Init()) {
        System_Shutdown();
        return false;
    }
    PaintBlack();
    // SDL starts with typed text on; it stays off until something on screen asks for it.
    SDL_StopTextInput();
    textInputArea_ = {0, 0, 0, 0};
    frameClock_.Start(clock_->NowMs());
    ApplyCursor();
    return true;
}

void NRE_Impl::OnDisplayLost(void* self)
{
    InreListener* listener = static_cast<NRE_Impl*>(self)->listener_;
    if (listener != nullptr)
        listener->DisplayLostFunc();
}

// The render thread found the loss: the game's thread may be waiting for the frame it shows.
void NRE_Impl::OnDisplayLostElsewhere(void* self)
{
    static_cast<NRE_Impl*>(self)->renderer_->AbandonDrawing();
}

void NRE_Impl::DrawingAbandoned()
{
    nreEndIfXConnectionLost();
}

void NRE_Impl::FollowDesktopSize()
{
    // Full screen keeps the desktop's mode, so the display the game maps onto is the desktop.
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(kPrimaryDisplay, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
        return;
    if (desktop.w == displayWidth_ && desktop.h == displayHeight_)
        return;
    ZAV::CLog::GetInstance().Info("Display size follows the desktop: " + std::to_string(desktop.w) + " x " +
                                  std::to_string(desktop.h));
    NRE_ImplCommon::System_SetStateInt(nreIntState::DisplayWidth, desktop.w);
    NRE_ImplCommon::System_SetStateInt(nreIntState::DisplayHeight, desktop.h);
}

bool NRE_Impl::CreateOwnWindow()
{
    ComputeWindowedRect();
    SetContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    SDL_Rect placed = windowedRect_;
    if (!windowed_) {
        // Full screen covers the display from its corner, also where no window manager moves it
        // there.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        placed = {0, 0, displayWidth_, displayHeight_};
        SDL_GetDisplayBounds(kPrimaryDisplay, &placed);
    }
    window_ = SDL_CreateWindow(title_.c_str(), placed.x, placed.y, placed.w, placed.h, flags);
    if (window_ == nullptr) {
        LogSdlError("Can't create window");
        return false;
    }
    ownsWindow_ = true;
    return true;
}

void NRE_Impl::ComputeWindowedRect()
{
    SDL_Rect screen{0, 0, displayWidth_, displayHeight_};
    SDL_GetDisplayBounds(kPrimaryDisplay, &screen);
    const int centredX = screen.x + (screen.w - windowWidth_) / 2;
    const int centredY = screen.y + (screen.h - windowHeight_) / 2;
    const int x = PlaceOnAxis(Ini_GetInt("Layout", "x", centredX), centredX, screen.x, screen.w, windowWidth_);
    const int y = PlaceOnAxis(Ini_GetInt("Layout", "y", centredY), centredY, screen.y, screen.h, windowHeight_);
    windowedRect_ = {x, y, windowWidth_, windowHeight_};
}

void NRE_Impl::System_Shutdown()
{
    if (window_ != nullptr && ownsWindow_ && windowed_ && !iniFile_.empty()) {
        Ini_SetInt("Layout", "x", windowedRect_.x);
        Ini_SetInt("Layout", "y", windowedRect_.y);
    }
    // What follows talks to the display: a loss another thread found ends the game here.
    nreEndIfXConnectionLost();
    ClearInput();
    keyboard_.ReleaseAll();
    pendingKeyDown_.reset();
    keyCharacters_.fill(0);

    if (gfxStarted_) {
        renderer_->Gfx_Done();
        gfxStarted_ = false;
    }
    if (glContext_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(glContext_);
        glContext_ = nullptr;
    }
    if (arrowCursor_ != nullptr) {
        if (systemCursor_ == arrowCursor_)
            systemCursor_ = nullptr;
        SDL_ShowCursor(SDL_ENABLE);
        SDL_FreeCursor(arrowCursor_);
        arrowCursor_ = nullptr;
    }
    if (window_ != nullptr && ownsWindow_) {
        SDL_EnableScreenSaver();
        SDL_DestroyWindow(window_);
        // A window another program destroyed answers with errors, which must reach our handler
        // before SDL puts Xlib's fatal one back.
        nreSyncXConnection();
    }
    nreStopWatchingXConnection();
    // Whoever waits for the driver's facts waits no longer: this window made none.
    GfxShareDriverFacts(std::nullopt);
    window_ = nullptr;
    ownsWindow_ = false;
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

// Before the device draws its first frame the window would show whatever lay there: the window
// system fills it with black (what an unmapped window was given is not kept, so once it is
// mapped), and the device's back buffer is cleared to opaque black. No frame is presented for
// it: a software rasteriser's first present makes the X server take in a whole frame of fresh
// shared memory, tens of milliseconds during which every request of the game's thread (the
// cursors, made next) would wait. Only where the window is not an X window is black presented,
// both buffers cleared, on the thread that draws, while the game loads. The device's state
// (scissor, clear colour) is left as it was.
void NRE_Impl::PaintBlack()
{
    const bool filled = nreFillWindowBlack(window_);
    if (window_ == nullptr || glContext_ == nullptr)
        return;
    renderer_->PostWithContext([this, filled] {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
        GLint framebuffer = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!filled) {
            PresentFrame();
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    });
}

void NRE_Impl::ApplyWindowPlacement()
{
    if (window_ == nullptr || !ownsWindow_)
        return;
    // Full screen is the desktop's own mode; the window manager keeps a full-screen window on
    // top while it has the focus, so top-most stays what the state says.
    SDL_SetWindowAlwaysOnTop(window_, topMost_ ? SDL_TRUE : SDL_FALSE);
    if (windowed_) {
        SDL_EnableScreenSaver();
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedRect_.w, windowedRect_.h);
        SDL_SetWindowPosition(window_, windowedRect_.x, windowedRect_.y);
    } else {
        SDL_DisableScreenSaver();
        // Without a window manager nobody resizes a window that asks for full screen: it covers
        // the display itself first, as one made in full screen does.
        SDL_Rect screen{0, 0, displayWidth_, displayHeight_};
        SDL_GetDisplayBounds(kPrimaryDisplay, &screen);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void NRE_Impl::ApplyCursor()
{
    if (window_ == nullptr)
        return;
    const bool hidden = (active_ && hideMouse_) || systemCursor_ == nullptr;
    if (!hidden)
        SDL_SetCursor(systemCursor_);
    SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

void NRE_Impl::ApplyIcon()
{
    if (window_ == nullptr || icon_ == nullptr || iconLoader_ == nullptr)
        return;
    if (SDL_Surface* image = iconLoader_(icon_)) {
        SDL_SetWindowIcon(window_, image);
        SDL_FreeSurface(image);
    }
}

void NRE_Impl::ApplySwapInterval()
{
    if (glContext_ == nullptr)
        return;
    // At 60 frames per second the display paces the frames; otherwise the loop does.
    const int interval = fps_ == VsyncFps ? 1 : 0;
    renderer_->RunWithContext([interval] { SDL_GL_SetSwapInterval(interval); });
}

void NRE_Impl::InitMouseState()
{
    int pointerX = 0;
    int pointerY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    input_.SetMousePosition(static_cast<float>(pointerX - windowX), static_cast<float>(pointerY - windowY));
    pointerInside_ = SDL_GetMouseFocus() == window_;
    ClearInput();
}

bool NRE_Impl::PollDisplayChange()
{
    DisplaySignature now;
    now.displays = SDL_GetNumVideoDisplays();
    SDL_DisplayMode mode{};
    const int index = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : kPrimaryDisplay;
    if (SDL_GetDesktopDisplayMode(index < 0 ? kPrimaryDisplay : index, &mode) == 0) {
        now.width = mode.w;
        now.height = mode.h;
    }
    const bool changed = display_.displays != 0 && !(now == display_);
    display_ = now;
    return changed;
}
