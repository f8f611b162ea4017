#include "core/Linux/NRE_Impl.h"

#include "Helpers/Log.h"
#include "core/InreListener.h"

namespace {
// Closer than this to a due frame the loop spins instead of sleeping, so it does not oversleep.
constexpr int64_t kSpinMarginMs = 3;
constexpr int kIdleSleepMs = 1;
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
            clock_->SleepMs(kIdleSleepMs);
            continue;
        }

        int64_t now = clock_->NowMs();
        while (frameClock_.Elapsed(now) < 1) {
            clock_->Spin();
            now = clock_->NowMs();
        }
        const int64_t elapsed = frameClock_.Elapsed(now);
        if (elapsed < frameDelay_) {
            if (elapsed + kSpinMarginMs < frameDelay_)
                clock_->SleepMs(kIdleSleepMs);
            else
                clock_->Spin();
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
