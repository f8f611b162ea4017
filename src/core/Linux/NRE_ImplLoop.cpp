#include "core/Linux/NRE_Impl.h"

#include "Helpers/Log.h"
#include "core/InreListener.h"

namespace {
// While inactive nothing is drawn and the engine's timers stand (they run on frame time): the
// loop wakes for the window's events, and this often besides, to look at the quit request and at
// what other threads found (a lost display).
constexpr int kInactiveWaitMs = 50;
// The wait for events ends this long before a frame is due; a precise sleep covers the rest, as
// a wait for events may end a little late.
constexpr int64_t kFrameSleepMarginMs = 1;
} // namespace

bool NRE_Impl::System_Start()
{
    if (window_ == nullptr) {
        ZAV::CLog::GetInstance().Error("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (listener_ == nullptr) {
        ZAV::CLog::GetInstance().Error("System_Start: Listener class was not defined");
        return false;
    }
    active_ = true;
    quitRequested_ = false;
    ApplyCursor();
    for (;;) {
        // A hosted program draws into its host's SDL window: nothing else delivers that
        // window's input and size changes to us, so the pump runs in both modes.
        PumpEvents();
        if (quitRequested_)
            break;
        SyncActivation();
        UpdateMouseOver();

        if (!active_ && !dontSuspend_) {
            if (listener_->QuitRequestedFunc())
                break;
            clock_->WaitMs(kInactiveWaitMs, *events_);
            continue;
        }

        int64_t now = clock_->NowMs();
        // Frames back to back are still a millisecond apart at least.
        while (frameDelay_ == 0 && frameClock_.Elapsed(now) < 1) {
            clock_->Spin();
            now = clock_->NowMs();
        }
        const int64_t elapsed = frameClock_.Elapsed(now);
        if (elapsed < frameDelay_) {
            // Until the frame's moment: events wake the loop to be taken at once, the last
            // millisecond is slept through precisely.
            const int64_t remaining = frameDelay_ - elapsed;
            if (remaining > kFrameSleepMarginMs)
                clock_->WaitMs(static_cast<int>(remaining - kFrameSleepMarginMs), *events_);
            else
                clock_->SleepUntilMs(now + remaining);
        } else {
            frameClock_.Frame(now, frameDelay_);
            if (listener_->FrameFunc())
                break;
            listener_->RenderFunc();
            if (IsHosted())
                break; // one frame per call: the host runs the loop
            EndInputFrame();
        }

        if (fullscreenReturnTime_ > 0.0f && static_cast<float>(frameClock_.Time()) >= fullscreenReturnTime_) {
            System_ToggleFullscreen();
            fullscreenReturnTime_ = -1.0f;
        }
    }
    EndInputFrame();
    active_ = false;
    ApplyCursor();
    return true;
}
