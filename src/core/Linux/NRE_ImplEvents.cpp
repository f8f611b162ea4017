#include "core/Linux/NRE_Impl.h"

#include "core/InreListener.h"
#include "core/Linux/nreEndRequests.h"
#include "core/Linux/nreXConnection.h"
#include "Helpers/Log.h"

#include <SDL_keyboard.h>

namespace {
// A window that comes back while its return to full screen is armed goes back this much later.
constexpr float kFullscreenReturnDelay = 0.5f;
} // namespace

void NRE_Impl::PumpEvents()
{
    // A frame's start: the player is saved here when another thread found the display gone.
    nreEndIfXConnectionLost();
    // Taken before the pump and acted on after it. The render thread may mark the window lost
    // from an X error at any moment, and the window's unmapping reached the event queue before
    // that error: SDL must have handled it before the window is destroyed, or it hides the window
    // it still believes shown and waits for an unmapping that never comes. A mark set during the
    // pump waits for the next one.
    const bool windowLost = nreTakeWindowLost();
    TakeEndRequest();
    SDL_Event event;
    displayEventSeen_ = false;
    while (!quitRequested_ && events_->Poll(event))
        HandleEvent(event);
    if (windowLost && !quitRequested_) {
        // Nothing can be shown or asked any more: the game ends as on a quit, saving the player.
        ZAV::CLog::GetInstance().Error("The game's window was destroyed by another program; the game ends.");
        quitRequested_ = true;
    }
    FlushPendingKeyDown();
    // A display change arrives as several events (or, for a new desktop mode, as none): the
    // application hears of it once.
    const bool changed = PollDisplayChange();
    if ((changed || displayEventSeen_) && !quitRequested_ && listener_ != nullptr)
        listener_->DisplayChangedFunc();
}

// A terminal or a session asked the process to end: the game quits, as on a quit event. A quit
// already asked for answers the request too; more requests then change nothing.
void NRE_Impl::TakeEndRequest()
{
    const int signal = nreEndRequest();
    // Not taken when the process ends unsaved already: a second request came before this look.
    if (signal == 0 || !nreTakeEndRequest() || quitRequested_)
        return;
    if (!endRequestLogged_) {
        endRequestLogged_ = true;
        ZAV::CLog::GetInstance().Info(std::string("The game was asked to end (") + nreEndRequestName(signal) +
                                      "); it quits, saving the player.");
    }
    quitRequested_ = true;
}

void NRE_Impl::HandleEvent(const SDL_Event& event)
{
    if (event.type != SDL_TEXTINPUT)
        FlushPendingKeyDown();
    switch (event.type) {
    case SDL_QUIT: quitRequested_ = true; break;
    case SDL_SYSWMEVENT: nreNoteWindowManagerEvent(event.syswm.msg); break;
    case SDL_WINDOWEVENT:
        // Another window of the process (a message box) has events of its own.
        if (event.window.windowID == 0 || window_ == nullptr || event.window.windowID == SDL_GetWindowID(window_))
            OnWindowEvent(event.window);
        break;
    case SDL_DISPLAYEVENT: displayEventSeen_ = true; break;
    case SDL_KEYDOWN: OnKeyDown(event.key); break;
    case SDL_KEYUP: OnKeyUp(event.key); break;
    case SDL_TEXTINPUT: OnTextInput(event.text); break;
    case SDL_MOUSEMOTION: OnMouseMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
    case SDL_MOUSEWHEEL: OnMouseWheel(event.wheel); break;
    default: break;
    }
}

void NRE_Impl::OnWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: RequestClose(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A program inside a host's window never counts as the foreground window.
        hasFocus_ = event.event == SDL_WINDOWEVENT_FOCUS_GAINED && !IsHosted();
        SyncActivation();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: OnWindowResize(event.data1, event.data2); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimized_ = true;
        SyncActivation();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimized_ = false;
        SyncActivation();
        break;
    case SDL_WINDOWEVENT_ENTER: pointerInside_ = true; break;
    case SDL_WINDOWEVENT_LEAVE: pointerInside_ = false; break;
    case SDL_WINDOWEVENT_MOVED:
        if (windowed_ && ownsWindow_) {
            windowedRect_.x = event.data1;
            windowedRect_.y = event.data2;
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (!renderer_->Gfx_HasDevice())
            PaintBlack();
        else if (windowed_ && listener_ != nullptr)
            listener_->RenderFunc();
        break;
    default: break;
    }
}

void NRE_Impl::RequestClose()
{
    if (listener_ == nullptr || !listener_->ShouldExit())
        return;
    active_ = false;
    quitRequested_ = true;
    if (ownsWindow_)
        SDL_HideWindow(window_);
}

void NRE_Impl::SyncActivation()
{
    const bool wanted = hasFocus_ && !minimized_;
    if (wanted == active_)
        return;
    OnFocusChange(wanted);
    if (!fullscreenReturnPending_ || !windowed_) {
        fullscreenReturnTime_ = -1.0f;
    } else if (wanted) {
        fullscreenReturnTime_ = static_cast<float>(frameClock_.Time()) + kFullscreenReturnDelay;
    } else if (fullscreenReturnTime_ > 0.0f) {
        SDL_MinimizeWindow(window_);
        fullscreenReturnTime_ = -1.0f;
    }
}

void NRE_Impl::OnFocusChange(bool active)
{
    active_ = active;
    if (!active) {
        // Keys let go while another window has the focus never reach us.
        keyboard_.ReleaseAll();
    } else {
        // Nor do the lock keys toggled there.
        keyboard_.SetToggles(static_cast<uint16_t>(SDL_GetModState()));
    }
    ApplyCursor();
    if (listener_ == nullptr)
        return;
    if (active)
        listener_->FocusGainFunc();
    else
        listener_->FocusLostFunc();
}

void NRE_Impl::UpdateMouseOver()
{
    input_.SetMouseOver(input_.IsCaptured() || pointerInside_);
}

// A program inside a host's window follows the host's size: the window size states, the scale
// factors and the back buffer take the new size. The application hears of it as of a restored
// device. A window of our own keeps the size the states give it.
void NRE_Impl::OnWindowResize(int width, int height)
{
    if (!IsHosted() || width <= 0 || height <= 0)
        return;
    if (width == windowWidth_ && height == windowHeight_)
        return;
    windowWidth_ = width;
    windowHeight_ = height;
    windowedRect_.w = width;
    windowedRect_.h = height;
    Screen_UpdateScales();
    if (!renderer_->Gfx_HasDevice())
        return;
    renderer_->OnWindowModeChanged();
    if (listener_ != nullptr)
        listener_->DeviceRestoredFunc();
}
