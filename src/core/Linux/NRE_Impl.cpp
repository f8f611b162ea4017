/*
 * Builds and configures the Linux platform instance. A static factory hook lets NRE_Create make it
 * with a renderer, and setters swap the clock, event source and renderer seams. Each state setter
 * hands the value to NRE_ImplCommon first and then applies its window-side effect. renderer_ is
 * never empty: the constructors start with nreMissingRenderer, SetRenderer turns null into one,
 * and System_ShutdownForGood swaps in nreNullRenderer. Timer calls read frameClock_, and the host
 * queries gather current states and scale fields into single values for the renderer.
 */
#include "core/Linux/NRE_Impl.h"

#include "core/Linux/nreMissingRenderer.h"
#include "core/Linux/nreNullRenderer.h"
#include "core/Linux/nreXConnection.h"
#include "core/NRE_Instance.h"
#include "Helpers/RunRanges.h"

#include <SDL_mouse.h>

// Null until InstallFactory is called; Create then leaves the instance with nreMissingRenderer.
NRE_Impl::RendererFactory NRE_Impl::rendererFactory_ = nullptr;

NRE_Impl::RendererFactory NRE_Impl::InstallFactory(RendererFactory renderer)
{
    // The old factory is returned so a caller can put it back later.
    const RendererFactory previous = rendererFactory_;
    rendererFactory_ = renderer;
    // Each call re-registers Create; it reads rendererFactory_ at creation time, so the factory
    // stored just above is the one used.
    NRE_SetImplFactory(&NRE_Impl::Create);
    return previous;
}

std::unique_ptr<NRE_ImplCommon> NRE_Impl::Create()
{
    auto impl = std::make_unique<NRE_Impl>();
    if (rendererFactory_ != nullptr)
        impl->SetRenderer(rendererFactory_(*impl));
    return impl;
}

NRE_Impl::NRE_Impl() : renderer_(std::make_unique<nreMissingRenderer>())
{
}

NRE_Impl::NRE_Impl(std::wstring programFolder)
    : NRE_ImplCommon(std::move(programFolder)), renderer_(std::make_unique<nreMissingRenderer>())
{
}

NRE_Impl::~NRE_Impl()
{
    // Inside this destructor the call resolves to NRE_Impl::System_Shutdown, and renderer_ is
    // still alive because members are destroyed after the body.
    System_Shutdown();
}

void NRE_Impl::System_ShutdownForGood()
{
    NRE_ImplCommon::System_ShutdownForGood();
    // The base shutdown runs first; this assignment then destroys the old renderer.
    renderer_ = std::make_unique<nreNullRenderer>();
}

void NRE_Impl::SetClock(InreClock* clock)
{
    // Null restores the built-in clock; a given clock is not owned and must outlive its use here.
    clock_ = clock != nullptr ? clock : &systemClock_;
}

void NRE_Impl::SetEventSource(InreEventSource* events)
{
    events_ = events != nullptr ? events : &sdlEvents_;
}

void NRE_Impl::SetRenderer(std::unique_ptr<InreRenderer> renderer)
{
    // A null renderer becomes nreMissingRenderer, so every forwarding call can dereference
    // renderer_.
    renderer_ = renderer ? std::move(renderer) : std::make_unique<nreMissingRenderer>();
}

void NRE_Impl::PresentFrame()
{
    // With no window, no context, or a window reported gone, the frame is dropped without a swap.
    if (window_ != nullptr && glContext_ != nullptr && !nreWindowGone())
        SDL_GL_SwapWindow(window_);
}

nreRendererState NRE_Impl::RendererState()
{
    nreRendererState s;
    s.windowed = System_GetStateBool(nreBoolState::Windowed);
    s.windowWidth = System_GetStateInt(nreIntState::WindowWidth);
    s.windowHeight = System_GetStateInt(nreIntState::WindowHeight);
    s.displayWidth = System_GetStateInt(nreIntState::DisplayWidth);
    s.displayHeight = System_GetStateInt(nreIntState::DisplayHeight);
    s.virtualWidth = System_GetStateInt(nreIntState::VirtualWidth);
    s.virtualHeight = System_GetStateInt(nreIntState::VirtualHeight);
    s.aspectRatioCorrection = System_GetStateBool(nreBoolState::AspectRatioCorrection);
    s.aspectRatioDiffers = System_GetStateBool(nreBoolState::AspectRatioDiffers);
    // Scales come from the cached scale fields, not from states.
    s.scales = GetScreenScales();
    s.textureFilter = System_GetStateBool(nreBoolState::TextureFilter);
    s.textureAddressMode = System_GetStateInt(nreIntState::TextureAddressMode);
    return s;
}

bool NRE_Impl::DrawsQuadOutlines()
{
    return System_GetStateBool(nreBoolState::DebugQuadOutlines);
}

void NRE_Impl::GetDrawableSize(int& width, int& height) const
{
    // Stays 0 x 0 when there is no window.
    width = 0;
    height = 0;
    if (window_ != nullptr)
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

nreScreenScales NRE_Impl::GetScreenScales() const
{
    return {virtualToWindowX_, virtualToWindowY_, virtualToDisplayX_, virtualToDisplayY_,
            letterboxScale_,   letterboxOffsetX_, letterboxOffsetY_};
}

bool NRE_Impl::System_ToggleFullscreen()
{
    // A toggle by hand disarms any pending return to full screen before the base toggles.
    fullscreenReturnPending_ = false;
    fullscreenReturnTime_ = -1.0f;
    return NRE_ImplCommon::System_ToggleFullscreen();
}

float NRE_Impl::Timer_GetTime()
{
    return static_cast<float>(frameClock_.Time());
}

float NRE_Impl::Timer_GetDelta()
{
    return static_cast<float>(frameClock_.Step());
}

int NRE_Impl::Timer_GetFPS()
{
    return frameClock_.Fps();
}

int64_t NRE_Impl::Timer_GetTicks()
{
    // Ticks come from nreSystemClock::TimeOfDayMs, not from frameClock_ or the installed clock_.
    return nreSystemClock::TimeOfDayMs();
}

void NRE_Impl::Input_SetMousePos(float x, float y)
{
    if (window_ == nullptr)
        return;
    const int clientX = ZAV::WholePartAsInt(x);
    const int clientY = ZAV::WholePartAsInt(y);
    // The warp and the synthetic event below use the same converted client coordinates.
    SDL_WarpMouseInWindow(window_, clientX, clientY);
    // The stored position follows the move event, as for a move by hand. A warp reaches the
    // queue only while the pointer is over the window, so the event is made here.
    SDL_Event moved{};
    moved.type = SDL_MOUSEMOTION;
    moved.motion.windowID = SDL_GetWindowID(window_);
    moved.motion.x = clientX;
    moved.motion.y = clientY;
    // The event goes through events_, so PumpEvents hands it to OnMouseMotion like a real move,
    // even with a substituted event source.
    events_->Push(moved);
}

bool NRE_Impl::Input_GetKeyState(int key)
{
    return keyboard_.IsHeld(key);
}

void NRE_Impl::Input_SetSystemCursor(nreCursorHandle cursor)
{
    NRE_ImplCommon::Input_SetSystemCursor(cursor);
    // The cursor is applied at once, after the base has recorded it.
    ApplyCursor();
}

void NRE_Impl::System_SetStateBool(nreBoolState state, bool value)
{
    switch (state) {
    case nreBoolState::Windowed:
        if (window_ == nullptr) {
            // Before a window exists, only the state is stored.
            NRE_ImplCommon::System_SetStateBool(state, value);
            return;
        }
        // Ignored while a scene is open, inside a host's window, or when the value is unchanged.
        if (renderer_->IsSceneOpen() || IsHosted() || value == windowed_)
            return;
        if (!value)
            SDL_GetWindowPosition(window_, &windowedRect_.x, &windowedRect_.y);
        // The base stores the value before ApplyWindowPlacement runs, so the placement sees the
        // new mode.
        NRE_ImplCommon::System_SetStateBool(state, value);
        ApplyWindowPlacement();
        renderer_->OnWindowModeChanged();
        return;
    case nreBoolState::TopMost:
        NRE_ImplCommon::System_SetStateBool(state, value);
        ApplyWindowPlacement();
        return;
    case nreBoolState::HideMouse:
        NRE_ImplCommon::System_SetStateBool(state, value);
        ApplyCursor();
        return;
    case nreBoolState::TextureFilter:
        NRE_ImplCommon::System_SetStateBool(state, value);
        if (window_ != nullptr)
            renderer_->OnSamplerStateChanged();
        return;
    default: NRE_ImplCommon::System_SetStateBool(state, value); return;
    }
}

void NRE_Impl::System_SetStateInt(nreIntState state, int value)
{
    switch (state) {
    case nreIntState::Fps: {
        if (renderer_->IsSceneOpen())
            return;
        const bool vsyncBefore = fps_ == VsyncFps;
        NRE_ImplCommon::System_SetStateInt(state, value);
        // The swap interval is reapplied only when the rate crosses VsyncFps. For example, 30 to
        // 60 switches it, while 30 to 120 does not.
        if (vsyncBefore != (fps_ == VsyncFps))
            ApplySwapInterval();
        return;
    }
    case nreIntState::TextureAddressMode:
        // An unchanged mode returns early, so the renderer is not told again.
        if (value == textureAddressMode_)
            return;
        NRE_ImplCommon::System_SetStateInt(state, value);
        if (window_ != nullptr)
            renderer_->OnSamplerStateChanged();
        return;
    default: NRE_ImplCommon::System_SetStateInt(state, value); return;
    }
}

void NRE_Impl::System_SetStateString(nreStringState state, const char* value)
{
    NRE_ImplCommon::System_SetStateString(state, value);
    // The base stores every value, but the title and icon reach the window only when this instance
    // owns it.
    if (window_ == nullptr || !ownsWindow_)
        return;
    if (state == nreStringState::Title)
        SDL_SetWindowTitle(window_, title_.c_str());
    else if (state == nreStringState::Icon)
        ApplyIcon();
}
