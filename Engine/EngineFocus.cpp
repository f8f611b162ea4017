// The window's side of the game: focus, the close request, window mode against the work area,
// display changes and the engine's message helper.
#include "Engine/Engine.h"

#include "Audio/AudioManager.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/Object/ObjectManager.h"
#include "Helpers/Log.h"
#include "Management/Screens/GameManager.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/SystemTraits.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"
#include "core/Linux/nreXConnection.h"

namespace ZAV {

namespace {

constexpr const char* kWarningKey = "WARNING";
constexpr const char* kCannotSwitchWindowedKey = "CANNOT_SWITCH_WINDOWED";
constexpr const char* kForcingFullscreenKey = "FORCING_FULLSCREEN";

} // namespace

bool CEngine::FocusLostFunc()
{
    if (testMode_ || IsFramesOff())
        return false;
    runState_ = kRunStateInactive;
    cursorManager_->SetRenderEnabled(false);
    if (!engineStarted_) {
        PauseSound();
        runState_ = kRunStateSuspended;
        return false;
    }
    if (objectManager_)
        objectManager_->NotifyFocusLost();
    CallApplication("AppFocusWillBeLost");
    SetDontSuspend(true);
    if (mouseMoveBlocked_)
        System::ReleaseCursorClip();
    // Each loss has its own number: a gain in between, or a later loss, makes this step stale.
    const uint64_t generation = ++focusGeneration_;
    timer_->AddCallback([this, generation] { RunDelayedFocusLost(generation); }, kFocusLostDelay);
    return false;
}

void CEngine::RunDelayedFocusLost(uint64_t generation)
{
    if (runState_ != kRunStateInactive || generation != focusGeneration_)
        return;
    if (objectManager_ && !IsForeground())
        objectManager_->NotifyAppFocusLost();
    CallApplication("AppFocusLost");
    if (runState_ == kRunStateShuttingDown)
        return;
    if (scriptApplication_.IsTrue() && Lua::CallMethod<bool>(scriptApplication_, "IsAppFullyInitialized"))
        SetDontSuspend(false);
    PauseSound();
    runState_ = kRunStateSuspended;
}

// With the frames stopped nothing is heard until the focus is back, so the device stops mixing
// too; frames that go on (a game not fully initialised) may still play a movie's sound.
void CEngine::PauseSound()
{
    if (!audioManager_)
        return;
    audioManager_->PauseAll();
    if (!IsDontSuspend())
        audioManager_->PauseDevice();
}

bool CEngine::FocusGainFunc()
{
    if (testMode_ || IsFramesOff())
        return false;
    runState_ = kRunStateRunning;
    // A delayed focus-lost step still pending belongs to the loss that just ended.
    ++focusGeneration_;
    cursorManager_->SetRenderEnabled(true);
    skipNextUpdate_ = true;
    if (audioManager_)
        audioManager_->ResumeAll();
    DisplayChangedFunc();
    SetDontSuspend(false);
    if (objectManager_)
        objectManager_->NotifyAppFocusGained();
    if (engineStarted_)
        CallApplication("AppFocusGain");
    return false;
}

bool CEngine::ShouldExit()
{
    if (IsFramesOff())
        return false;
    CallApplication("AppShouldExit");
    return false;
}

bool CEngine::ToggleFullscreenRequestFunc()
{
    if (runState_ == kRunStateShuttingDown)
        return false;
    if (!IsFullscreen() || !IsWorkAreaTooSmall())
        return true;
    CLog::GetInstance().Warning("Cannot switch windowed. Work area: " + System::GetWorkAreaText());
    DisplayMessage(stringManager_->GetString(kCannotSwitchWindowedKey), stringManager_->GetString(kWarningKey));
    return false;
}

bool CEngine::FullscreenChangedFunc()
{
    if (IsFramesOff())
        return true;
    if (engineStarted_)
        CallApplication("FullscreenChanged");
    if (gameManager_ && gameManager_->GetCurrentPlayer())
        gameManager_->GetCurrentPlayer()->Settings().fullscreen =
            !nre_->System_GetStateBool(nreBoolState::Windowed);
    return true;
}

bool CEngine::DisplayChangedFunc()
{
    if (runState_ == kRunStateShuttingDown)
        return false;
    desktopWidth_ = System::GetDesktopWidth();
    desktopHeight_ = System::GetDesktopHeight();
    CheckWindowedMode();
    return false;
}

// Only the current player's profile is written: it needs no display, while the rest of shutting
// down would wait on the dead connection. The system report may still be on its way (its
// graphics driver line waits for a device that will not come now): the log keeps it.
void CEngine::DisplayLostFunc()
{
    OpenLogForAnEarlyEnd();
    if (gameManager_)
        nreNoteEndSave(gameManager_->SaveForTheEnd());
    System::GiveUpGraphicsAdapterInfo();
    AwaitPendingLogLines();
}

// The window's frame and title bar are not counted: a work area exactly the window's size is
// too small.
bool CEngine::IsWorkAreaTooSmall() const
{
    return System::GetWorkAreaWidth() <= windowWidth_ || System::GetWorkAreaHeight() <= windowHeight_;
}

void CEngine::CheckWindowedMode()
{
    if (allowWindowedAnyway_ || forcingFullscreen_ || !IsWorkAreaTooSmall() || IsFullscreen())
        return;
    forcingFullscreen_ = true;
    if (engineStarted_)
        DisplayMessage(stringManager_->GetString(kForcingFullscreenKey), stringManager_->GetString(kWarningKey));
    else
        WarnWindowRefusedAtStart(kForcingFullscreenKey);
    if (gameManager_)
        gameManager_->SetFullscreen(true);
    else
        SetFullscreen(true);
    forcingFullscreen_ = false;
}

void CEngine::SetFullscreen(bool fullscreen)
{
    if (nre_ == nullptr || IsFullscreen() == fullscreen)
        return;
    if (fullscreen || !IsWorkAreaTooSmall() || allowWindowedAnyway_) {
        nre_->System_SetStateBool(nreBoolState::Windowed, !fullscreen);
        // The platform applies the correction to the new mode.
        SetAspectRatioCorrection(IsAspectRatioCorrection());
        return;
    }
    if (!engineStarted_) {
        WarnWindowRefusedAtStart(kCannotSwitchWindowedKey);
        return;
    }
    // The game hears of this refusal now: a warning held from the start says nothing more.
    windowWarningHeld_.clear();
    DisplayMessage(stringManager_->GetString(kCannotSwitchWindowedKey), stringManager_->GetString(kWarningKey));
}

void CEngine::WarnWindowRefusedAtStart(const char* textKey)
{
    if (windowWarnedAtStart_)
        return;
    windowWarnedAtStart_ = true;
    windowWarningHeld_ = textKey;
    CLog::GetInstance().Warning(std::string("The desktop cannot hold the game's window; full screen instead. Work "
                                            "area: ") +
                                System::GetWorkAreaText());
    // Nobody may be there to answer a box (a desktop without a window manager): this line never
    // waits.
    WriteMessageAsText(stringManager_->GetString(textKey), stringManager_->GetString(kWarningKey), true);
}

void CEngine::ShowWindowWarningHeldAtStart()
{
    if (windowWarningHeld_.empty())
        return;
    const std::string key = std::move(windowWarningHeld_);
    windowWarningHeld_.clear();
    DisplayMessage(stringManager_->GetString(key), stringManager_->GetString(kWarningKey));
}

void CEngine::DisplayMessage(const std::string& text, const std::string& title)
{
    if (engineStarted_) {
        if (runState_ != kRunStateShuttingDown && scriptManager_)
            Lua::Call(scriptManager_->GetState(), "DisplayMessage", text, title);
        return;
    }
    ShowMessageBox(text, title, EMessageBoxIcon::Warning, true);
}

void CEngine::SetAspectRatioCorrection(bool on)
{
    nre_->System_SetStateBool(nreBoolState::AspectRatioCorrection, on);
}

bool CEngine::IsAspectRatioCorrection() const
{
    return nre_->System_GetStateBool(nreBoolState::AspectRatioCorrection);
}

void CEngine::SetDontSuspend(bool on)
{
    nre_->System_SetStateBool(nreBoolState::DontSuspend, on);
}

bool CEngine::IsDontSuspend() const
{
    return nre_->System_GetStateBool(nreBoolState::DontSuspend);
}

bool CEngine::IsForeground() const
{
    return System::IsGameWindowForeground();
}

} // namespace ZAV
