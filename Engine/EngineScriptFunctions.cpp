// What the engine does for its script methods ("ENGINE:...") and for the script side of the
// engine.
#include "Engine/Engine.h"

#include "Audio/AudioManager.h"
#include "Engine/Animation/Animation.h"
#include "Engine/BackgroundPattern.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"
#include "core/nreKeys.h"
#include "helpers/nreFont.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ZAV {

namespace {

// Logs under the same module name as the engine's start-up, so these reports read as the engine's
// own.
constexpr const char* kEngineScriptFunctionsModule = ZAV_LOG_MODULE("Engine/Engine");
// Frames per second: 0 is no cap; beyond a thousand a cap caps nothing a display shows.
constexpr SRunRange kFrameCapRange{0.0f, 1000.0f, false};
constexpr int kLowestKey = 0;
// Valid key codes run from 0 to nreKey::Count - 1.
constexpr int kHighestKey = nreKey::Count - 1;

bool IsKeyCode(int key)
{
    // A script asking for key -1 or nreKey::Count gets false from each key query below, and the
    // platform is never called.
    return key >= kLowestKey && key <= kHighestKey;
}

} // namespace

FS::Path CEngine::GetResolvedPath(const FS::Path& path) const
{
    // Before the resource manager exists, the path comes back unchanged.
    return resourceManager_ ? resourceManager_->GetResolvedPath(path) : path;
}

void CEngine::SetMousePosition(float x, float y)
{
    // The stored position changes even when the system pointer is not moved, that is, with no
    // platform or with the window in the background.
    mousePosition_ = {x, y};
    if (nre_ == nullptr || !System::IsGameWindowForeground())
        return;
    int clientX = WholePartAsInt(x);
    int clientY = WholePartAsInt(y);
    // The whole parts of the virtual-screen position are turned into window client coordinates in
    // place, before the pointer is placed.
    nre_->Screen_VirtualToClientCorrected(clientX, clientY);
    nre_->Input_SetMousePos(static_cast<float>(clientX), static_cast<float>(clientY));
}

void CEngine::OpenUrlFromFile(const std::string& path)
{
    // The file's whole contents are taken as the link to open.
    System::OpenLink(LoadFileToString(FS::ToPath(path)));
}

void CEngine::RunFile(const std::string& path, const std::string& arguments)
{
    ::ZAV::RunFile(FS::ToPath(path), arguments);
}

nreRect CEngine::GetCurrentViewportRect() const
{
    return nre_->Gfx_GetViewportRect();
}

bool CEngine::IsFullscreen() const
{
    // Full screen is read as the opposite of the platform's Windowed state.
    return !nre_->System_GetStateBool(nreBoolState::Windowed);
}

bool CEngine::IsAspectRatioCorrectionAllowed() const
{
    return nre_->System_GetStateBool(nreBoolState::AspectRatioDiffers);
}

void CEngine::Minimize()
{
    System::MinimizeGameWindow();
}

bool CEngine::IsAudioDevicePresent() const
{
    // With no audio manager, which is the case before start-up's sound step, there is no device.
    return audioManager_ && audioManager_->IsDevicePresent();
}

void CEngine::SetMouseMoveBlocked(bool blocked)
{
    mouseMoveBlocked_ = blocked;
    // The frame confines the pointer while the block holds; anything else frees it at once.
    if (!(blocked && System::IsGameWindowForeground()))
        System::ReleaseCursorClip();
}

bool CEngine::SetBackgroundPattern(CAnimation* pattern, bool tile)
{
    if (pattern == nullptr) {
        // A null pattern clears the background and counts as taken.
        background_.reset();
        return true;
    }
    // Passing the pattern already shown keeps the existing background object and reports success.
    if (background_ && background_->GetPattern() == pattern)
        return true;
    if (!CBackgroundPattern::HasSize(*pattern)) {
        // A zero-sized pattern is refused with false, which the script wrapper turns into the
        // pattern staying with the script.
        ReportError(kEngineScriptFunctionsModule,
                    FS::ToString(pattern->GetPath()) + " - background pattern has no size (width or height 0).");
        return false;
    }
    background_.reset();
    // The background is sized to the virtual screen as it stands at this call.
    background_ = std::make_unique<CBackgroundPattern>(pattern, static_cast<float>(virtualWidth_),
                                                       static_cast<float>(virtualHeight_), tile);
    return true;
}

CAnimation* CEngine::GetBackgroundPattern() const
{
    return background_ ? background_->GetPattern() : nullptr;
}

const nreQuad* CEngine::GetBackgroundQuad() const
{
    return background_ ? background_->GetQuad() : nullptr;
}

bool CEngine::IsKeyPressedDown(int key) const
{
    return IsKeyCode(key) && nre_->Input_GetKeyState(key);
}

bool CEngine::IsKeyDown(int key) const
{
    return IsKeyCode(key) && nre_->Input_KeyDown(key);
}

bool CEngine::IsKeyUp(int key) const
{
    return IsKeyCode(key) && nre_->Input_KeyUp(key);
}

int CEngine::GetPressedKey() const
{
    return nre_->Input_GetKey();
}

void CEngine::UseTextureCache(bool on)
{
    if (!resourceManager_) {
        ReportError(kEngineScriptFunctionsModule,
                    "The texture cache cannot be switched before the resource manager exists.");
        return;
    }
    // Before the manager exists, the switch is only reported, and IsTextureCacheUsed answers
    // false.
    resourceManager_->SetTextureCacheUsed(on);
}

bool CEngine::IsTextureCacheUsed() const
{
    return resourceManager_ && resourceManager_->IsTextureCacheUsed();
}

// The platform paces whole frames a second: a fraction would be dropped without a word (0.5 would
// take the cap away, 59.9 would be 59), so it is refused as a number out of range is.
void CEngine::SetFPS(float fps)
{
    // Negative values mean no cap. Traced: -5 becomes 0 and is taken; 1500 fails the range check;
    // 59.9 passes the range check but fails the whole-number test; 60 is stored and sent to the
    // platform.
    if (fps < 0.0f)
        fps = 0.0f;
    if (!IsInRunRange(fps, kFrameCapRange, kEngineScriptFunctionsModule, "ENGINE", "frame cap"))
        return;
    if (fps != std::trunc(fps)) {
        char text[32];
        // std::to_chars writes the shortest form that reads back as the same float, which fits
        // easily within 32 characters.
        const auto written = std::to_chars(text, text + sizeof text, fps);
        ReportError(kEngineScriptFunctionsModule, "ENGINE - frame cap " + std::string(text, written.ptr) +
                                                      " is no whole number of frames a second; not taken.");
        return;
    }
    // InitDisplay also hands fpsCap_ to the platform when it sets up the window.
    fpsCap_ = static_cast<int>(fps);
    nre_->System_SetStateInt(nreIntState::Fps, fpsCap_);
}

// The ratio multiplies every frame's time, of every object: a ratio that is no number, negative
// or infinite would leave every time in the game at NaN or running backwards for good.
void CEngine::SetDeltaTimeRatio(float ratio)
{
    if (IsInRunRange(ratio, kRunSpeedRange, kEngineScriptFunctionsModule, "ENGINE", "delta time ratio"))
        timeScale_ = ratio;
}

float CEngine::GetCurrentTime() const
{
    return nre_->Timer_GetTime();
}

void CEngine::SetTestMode(bool enabled, bool checkTexturePaths)
{
    testMode_ = enabled;
    // Missing string keys are reported only while test mode is on.
    stringManager_->SetReportMissingKeys(enabled);
    if (resourceManager_)
        resourceManager_->SetCheckPathCase(enabled);
    // The test mode's low priority gives each thread back at its end the priority it found (a game
    // started with `nice` keeps its own); going back up needs a privilege, and a refusal is logged.
    System::SetLowPriority(enabled);
    // When checkTexturePaths is false, the texture test mode keeps whatever value it had.
    // Switching test mode off that way leaves texture checks on if they were on.
    if (checkTexturePaths)
        textureTestMode_ = enabled;
    // DontSuspend keeps frames running while the window is in the background during tests.
    nre_->System_SetStateBool(nreBoolState::DontSuspend, enabled);
}

Lua::CRef CEngine::GetStreamingModeSettings(lua_State* state) const
{
    // With streaming mode off the result is an empty reference, not an empty table.
    if (!streamingMode_)
        return {};
    const SStreamingConfig& config = *streamingConfig_;
    Lua::CRef settings = Lua::NewTable(state);
    settings.Set("optionsMenuButtonEnabled", config.IsOptionsMenuButtonEnabled());
    settings.Set("musicVolumeEnabled", config.IsMusicVolumeEnabled());
    settings.Set("ambientVolumeEnabled", config.IsAmbientVolumeEnabled());
    settings.Set("soundVolumeEnabled", config.IsSoundVolumeEnabled());
    settings.Set("voiceVolumeEnabled", config.IsVoiceVolumeEnabled());
    settings.Set("useCustomCursorEnabled", config.IsUseCustomCursorEnabled());
    settings.Set("fullscreenEnabled", config.IsFullscreenEnabled());
    settings.Set("aspectRatioEnabled", config.IsAspectRatioEnabled());
    settings.Set("externalLinksEnabled", config.IsExternalLinksEnabled());
    settings.Set("forceCustomCursor", config.IsForceCustomCursor());
    Lua::CRef splashScreens = Lua::NewTable(state);
    // Lua sequences start at 1, so two splash screens go in under keys 1 and 2.
    int index = 1;
    for (const std::string& screen : config.GetSplashScreens())
        splashScreens.Set(index++, screen);
    settings.Set("splashScreens", splashScreens);
    return settings;
}

void CEngine::PlaySystemSound() const
{
    System::PlayMessageBeep();
}

void CEngine::InitFont(const std::string& fontPath, float scale, float tracking, float spacing,
                       const std::string& color)
{
    if (!resourceManager_) {
        ReportError(kEngineScriptFunctionsModule,
                    fontPath + " - fonts cannot be loaded before the resource manager exists.");
        return;
    }
    const std::shared_ptr<nreFont> font = resourceManager_->GetFont(true, FS::ToPath(fontPath));
    // ZAV_CHECK reports a null font, and the settings below are then skipped.
    if (!ZAV_CHECK(kEngineScriptFunctionsModule, font))
        return;
    // The settings go onto the shared font object, so every holder of that font sees them.
    font->SetScale(scale);
    // The colour arrives as a hex string and is stored as a 32-bit value.
    font->SetColor(static_cast<uint32_t>(HexStringToInt(color)));
    font->SetTracking(tracking);
    font->SetSpacing(spacing);
}

void CEngine::SetScriptApplicationManager(const Lua::CRef& application)
{
    scriptApplication_.Reset();
    scriptApplication_ = application;
}

void CEngine::RunScriptDelayed(float delay, const std::string& text)
{
    // The text is copied into the callback, so it lives until the timer fires. ClearTimers clears
    // the same timer that holds these callbacks.
    timer_->AddCallback([this, text] { scriptManager_->RunString(text); }, delay);
}

void CEngine::ClearTimers()
{
    timer_->Clear();
}

int CEngine::GetMouseWheel() const
{
    return nre_->Input_GetMouseWheel();
}

} // namespace ZAV
