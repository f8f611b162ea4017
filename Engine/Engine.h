#pragma once

#include "Audio/AudioEngineLink.h"
#include "Engine/Config/EngineConfig.h"
#include "Engine/Config/StreamingConfig.h"
#include "Engine/EngineServices.h"
#include "Engine/Render/RenderClipper.h"
#include "Scripting/Binding/LiveObject.h"
#include "Scripting/Binding/Ref.h"
#include "Scripting/ScriptManager.h"
#include "core/InreListener.h"
#include "core/nreMath.h"
#include "core/nreVirtualScreen.h"
#include "src/FileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NRE;
struct nreQuad;
struct lua_State;

namespace clipplayer {
class Manager;
}

namespace ZAV {

namespace System {
class CScopedSdlVideo;
class CSystemReportWriter;
} // namespace System

class CAnimation;
class CAudioManager;
class CEarlyAudioDevice;
class CBackgroundPattern;
class CCursorManager;
class CEngineConsoleHost;
class CEngineGameManagerHost;
class CGameManager;
class CObjectManager;
class CResourceManager;
class CScriptManager;
class CShaderManager;
class CStringManager;
class CTimer;
class nreFont;

// What construction takes from the process. The program keeps the defaults; tests give a
// program folder of their own and leave the process-wide crash handlers alone.
struct SEngineProcess {
    // The folder the game's content lies in; it becomes the current folder.
    std::function<FS::Path()> programFolder;
    // Sets up crash reports for the storage folder and the application folder name.
    std::function<void(const FS::Path& storageFolder, const std::string& applicationFolderName)>
        setupCrashReporter;

    // The running program's folder and the real crash reporter.
    static SEngineProcess Default();
};

// The engine object: one per process, reachable through `_ENGINE`, owner of the configuration,
// the platform instance and every engine service. Construction does what needs no window and no
// script: switches, current folder, configuration, folders, crash reports, packs, log and
// system report, string tables and the application name.
class CEngine : public InreListener,
                public CRenderClipper,
                public IEngineServices,
                public IAudioEngineLink,
                public Lua::CLiveObject {
public:
    static constexpr uint32_t kDefaultBackgroundColor = 0xFF000000;
    // Frame time after a focus loss before the scripts hear that the application went away.
    static constexpr float kFocusLostDelay = 0.6f;
    static constexpr const char* kStreamingSwitch = "-streaming";
    static constexpr const char* kCheatsSwitch = "-cheats_enabled";

    // commandLine: trimmed and lower-cased. Throws for the faults that end the program before it
    // starts (current folder, configuration files, storage and players folders, pack folder,
    // string tables).
    explicit CEngine(const std::string& commandLine, SEngineProcess process = SEngineProcess::Default());
    ~CEngine() override;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Platform callbacks.
    bool FrameFunc() override;
    bool RenderFunc() override;
    bool QuitRequestedFunc() override { return exitRequested_; }
    bool FocusLostFunc() override;
    bool FocusGainFunc() override;
    bool ShouldExit() override;
    bool ToggleFullscreenRequestFunc() override;
    bool FullscreenChangedFunc() override;
    bool DisplayChangedFunc() override;
    void DisplayLostFunc() override;

    // Start-up: creates the services and makes the first calls into the game's scripts. False
    // (after an error line) when a service could not be created; then Run must not follow.
    virtual bool Start();
    // The main loop; returns when it ends. What escapes it is logged, shown and thrown on.
    void Run();

    // What the application class decides.
    virtual bool IsPublisherBuild() const { return true; }
    // The system resource id of a cursor or icon name; 0 (reported) for an unknown name.
    virtual int GetResourceIdByName(const std::string& name) const;
    virtual std::string GetVersion() const;
    virtual std::string GetBuildDate() const;

    // The start-up steps, in the order Start runs them.
    void InitScripts();
    void InitAudio();
    void InitDisplay();
    void InitResources();
    void InitObjectManager();
    void InitVideo();
    void InitGameManager();
    void InitCursorManager();
    void InitShaders();

    // The message helper: the game's own "DisplayMessage" once the engine has started, before
    // that a native box. Texts are already looked up.
    void DisplayMessage(const std::string& text, const std::string& title);
    // Window mode; windowed is refused (with a message) while the window does not fit the work
    // area.
    void SetFullscreen(bool fullscreen);
    void CheckWindowedMode();
    bool IsWorkAreaTooSmall() const;
    // A window the desktop cannot hold, refused before the game runs (from the settings file or
    // a start-up script): a line on standard error now, the message through "DisplayMessage" once
    // the game runs, and one warning per start whatever asked. Shown after "StartApplication"
    // unless a refusal was shown meanwhile.
    void WarnWindowRefusedAtStart(const char* textKey);
    void ShowWindowWarningHeldAtStart();
    void SetAspectRatioCorrection(bool on);
    bool IsAspectRatioCorrection() const;
    void SetDontSuspend(bool on);
    bool IsDontSuspend() const;
    bool IsForeground() const;
    bool IsCursorInClientAreaOrCaptured() const { return cursorInClientArea_ || mouseCaptured_; }
    // Refreshes the mouse position and, while the mouse is blocked, holds the pointer in place.
    void UpdateCursorClipping();

    // Attaches every ".pak" file directly in the assets folder (extension in any letter case)
    // with the password, or the build's pack password when it is empty. True when at least one
    // attach was made.
    bool AttachPacks(const std::string& password);
    // Opens the log and writes the system report; trouble here never stops the engine.
    void OpenLog();
    // The log file alone, with the engine's hooks into it; false when the game keeps none.
    bool OpenLogFile();
    // What the storage folder's opening found, for the log.
    void WriteStorageNotes();
    // A start that ends before it opened the log (the display lost while it connects) still
    // leaves its record there, once the storage folder is known; the system report is not made.
    // The record says what ran, as a whole start's does: the game's texts, which name it, are
    // read for it when the start had not come to them.
    void OpenLogForAnEarlyEnd();
    void LoadStringTables();
    // The packs (when the start has not attached them), the string tables and the game's name
    // from them; once.
    void ReadGameTexts();
    // The log's line that says what runs, the game's name and the engine's version; once. A start
    // that ended before the game's texts were read says that the name is not known.
    void LogWhatRuns();

    // "Survey", "VE" or "PE": the edition part of the storage folder.
    std::string GetEditionCode() const;

    // IEngineServices: what the object model reads of the engine.
    int GetRunState() const override { return runState_; }
    uint64_t GetFrameCounter() const override { return frameCounter_; }
    float GetMouseX() const override { return mousePosition_.x; }
    float GetMouseY() const override { return mousePosition_.y; }
    // Stores the position and, while the game window is in the foreground, moves the system
    // pointer there.
    void SetMousePosition(float x, float y) override;
    bool IsTestMode() const override { return testMode_; }
    bool IsSameZRenderReorderEnabled() const override { return sameZReorderEnabled_; }
    CObjectManager* GetObjectManager() const override { return objectManager_.get(); }
    bool IsCursorInClientArea() const override { return cursorInClientArea_; }
    bool IsMouseCaptured() const override { return mouseCaptured_; }
    int GetVirtualScreenWidth() const override { return virtualWidth_; }
    int GetVirtualScreenHeight() const override { return virtualHeight_; }

    // IAudioEngineLink: what the audio module reads of the engine.
    bool IsAppFullyInitialized() const override { return appFullyInitialized_; }
    FS::Path GetResolvedPath(const FS::Path& path) const override;

    // Script methods of "CEngine".
    nreVector GetMousePosition() const { return mousePosition_; }
    void OpenUrlFromFile(const std::string& path);
    void RunFile(const std::string& path, const std::string& arguments);
    uint64_t GetUpdateCounterValue() const { return frameCounter_; }
    nreRect GetCurrentViewportRect() const;
    bool IsFullscreen() const;
    bool IsAspectRatioCorrectionAllowed() const;
    void Minimize();
    void Exit() { exitRequested_ = true; }
    bool IsAudioDevicePresent() const;
    void SetMouseMoveBlocked(bool blocked);
    bool IsMouseMoveBlocked() const { return mouseMoveBlocked_; }
    // The engine takes the pattern over and covers the virtual screen with it: stretched, or
    // repeated at its own size with tile. Handing over the pattern it already has changes
    // nothing; a pattern without size is refused (and stays the caller's).
    bool SetBackgroundPattern(CAnimation* pattern, bool tile);
    // Key codes outside 0-255 are never pressed.
    bool IsKeyPressedDown(int key) const;
    bool IsKeyDown(int key) const;
    bool IsKeyUp(int key) const;
    int GetPressedKey() const;
    void UseTextureCache(bool on);
    bool IsTextureCacheUsed() const;
    // A negative rate counts as 0: no frame delay.
    // Negative values become 0 (no cap); whole frames per second.
    void SetFPS(float fps);
    int GetFPS() const { return fpsCap_; }
    float GetCurrentTime() const;
    void SetTestMode(bool enabled, bool checkTexturePaths);
    void SetSameZRenderLayotReorderEnabled(bool enabled) { sameZReorderEnabled_ = enabled; }
    bool IsSameZRenderLayotReorderEnabled() const { return sameZReorderEnabled_; }
    bool IsPortalBuild() const { return engineConfig_->IsPortalBuild(); }
    bool IsDebugMode() const { return false; }
    bool IsSurveyMode() const { return engineConfig_->IsSurveyMode(); }
    bool IsDemoMode() const { return engineConfig_->IsDemoMode(); }
    bool IsVarnholtEdition() const { return engineConfig_->IsVarnholtEdition(); }
    bool IsHideVEBranding() const { return engineConfig_->IsHideVEBranding(); }
    std::string GetLocalizationString() const { return engineConfig_->GetLocalizationString(); }
    int GetOperatingSystem() const { return 0; }
    void SetAppFullyInitialized(bool value) { appFullyInitialized_ = value; }
    bool IsStreamingModeEnabled() const { return streamingMode_; }
    // Nil outside streaming mode, else a new table of the streaming configuration's switches.
    Lua::CRef GetStreamingModeSettings(lua_State* state) const;
    void SetDeltaTimeRatio(float ratio);
    float GetDeltaTimeRatio() const { return timeScale_; }
    void PlaySystemSound() const;
    void InitFont(const std::string& fontPath, float scale, float tracking, float spacing,
                  const std::string& color);
    CShaderManager* GetShaderManager() const { return shaderManager_.get(); }

    // Engine operations for the script side that scripts do not call themselves.
    void SetScriptApplicationManager(const Lua::CRef& application);
    const Lua::CRef& GetScriptApplicationManager() const { return scriptApplication_; }
    // Runs the script text once after the delay; its errors are reported and ignored.
    void RunScriptDelayed(float delay, const std::string& text);
    void ClearTimers();
    // A numbered screenshot in the program folder, or in the storage folder when the program
    // folder cannot be written.
    void TakeScreenshot();
    int GetMouseWheel() const;
    bool AreCheatsEnabled() const { return cheatsEnabled_; }
    const std::string& GetCommandLine() const { return commandLine_; }

    // Plain accessors.
    NRE* GetNRE() const { return nre_; }
    CAudioManager* GetAudioManager() const { return audioManager_.get(); }
    CScriptManager* GetScriptManager() const { return scriptManager_.get(); }
    CStringManager* GetStringManager() const { return stringManager_.get(); }
    CResourceManager* GetResourceManager() const { return resourceManager_.get(); }
    CGameManager* GetGameManager() const { return gameManager_.get(); }
    CCursorManager* GetCursorManager() const { return cursorManager_.get(); }
    clipplayer::Manager* GetVideoManager() const { return videoManager_.get(); }
    CTimer* GetTimer() const { return timer_.get(); }
    const SEngineConfig& GetEngineConfig() const { return *engineConfig_; }
    const SStreamingConfig& GetStreamingConfig() const { return *streamingConfig_; }
    CAnimation* GetBackgroundPattern() const;
    const nreQuad* GetBackgroundQuad() const;
    const std::string& GetApplicationName() const { return applicationName_; }
    FS::Path GetStoragePath() const { return storagePath_; }
    FS::Path GetAssetsPath() const { return assetsPath_; }
    FS::Path GetScriptsPath() const { return scriptsPath_; }
    FS::Path GetShadersPath() const { return shadersPath_; }
    FS::Path GetPlayersPath() const { return playersPath_; }
    int GetDesktopWidth() const { return desktopWidth_; }
    int GetDesktopHeight() const { return desktopHeight_; }
    int GetDisplayWidth() const { return displayWidth_; }
    int GetDisplayHeight() const { return displayHeight_; }
    int GetWindowWidth() const { return windowWidth_; }
    int GetWindowHeight() const { return windowHeight_; }
    void SetWindowWidth(int width) { windowWidth_ = width; }
    void SetWindowHeight(int height) { windowHeight_ = height; }
    int GetVirtualWidth() const { return virtualWidth_; }
    int GetVirtualHeight() const { return virtualHeight_; }
    uint32_t GetBackgroundColor() const { return backgroundColor_; }
    float GetTimeScale() const { return timeScale_; }
    bool IsExitRequested() const { return exitRequested_; }
    bool IsEngineStarted() const { return engineStarted_; }
    void SetEngineStarted() { engineStarted_ = true; }
    bool IsAllowWindowedAnyway() const { return allowWindowedAnyway_; }
    void SetAllowWindowedAnyway(bool allow) { allowWindowedAnyway_ = allow; }
    bool IsSkipNextUpdate() const { return skipNextUpdate_; }
    void SetSkipNextUpdate(bool skip) { skipNextUpdate_ = skip; }
    bool IsTextureTestMode() const { return textureTestMode_; }
    void SetTextureTestMode(bool on) { textureTestMode_ = on; }

    // What the script interface takes of the engine: the virtual screen and the global "ENGINE".
    SScriptEngineLink GetScriptEngineLink();
    // Focus losses so far; a pending delayed focus-lost step runs only for the newest.
    uint64_t GetFocusGeneration() const { return focusGeneration_; }

protected:
    std::string commandLine_;
    std::unique_ptr<SEngineConfig> engineConfig_;
    std::unique_ptr<SStreamingConfig> streamingConfig_;
    std::string applicationName_;
    FS::Path storagePath_;
    FS::Path assetsPath_;
    FS::Path scriptsPath_;
    FS::Path shadersPath_;
    FS::Path playersPath_;
    nreVector mousePosition_;
    Lua::CRef scriptApplication_;
    // Shared per process: released, never deleted.
    NRE* nre_ = nullptr;
    // SDL's video stays up from construction until the window holds it: the screen queries,
    // the system report and the window would otherwise each connect to the display anew.
    std::unique_ptr<System::CScopedSdlVideo> startupVideo_;
    // Gathered on a worker while start-up goes on; waited for before the log can close.
    std::unique_ptr<System::CSystemReportWriter> systemReport_;
    // Opened on a worker from construction until the audio manager holds the device.
    std::unique_ptr<CEarlyAudioDevice> earlyAudio_;
    std::unique_ptr<CAudioManager> audioManager_;
    std::unique_ptr<CObjectManager> objectManager_;
    std::unique_ptr<CScriptManager> scriptManager_;
    std::unique_ptr<CStringManager> stringManager_;
    std::unique_ptr<CResourceManager> resourceManager_;
    std::unique_ptr<CGameManager> gameManager_;
    std::unique_ptr<CCursorManager> cursorManager_;
    std::unique_ptr<CShaderManager> shaderManager_;
    std::unique_ptr<CTimer> timer_;
    std::unique_ptr<CBackgroundPattern> background_;
    std::shared_ptr<nreFont> systemFont_;
    uint64_t frameCounter_ = 0;
    uint32_t backgroundColor_ = kDefaultBackgroundColor;
    int fpsCap_ = 0;
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
    int runState_ = kRunStateStarting;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    int windowWidth_ = NRE_DEFAULT_VIRTUAL_WIDTH;
    int windowHeight_ = NRE_DEFAULT_VIRTUAL_HEIGHT;
    int virtualWidth_ = NRE_DEFAULT_VIRTUAL_WIDTH;
    int virtualHeight_ = NRE_DEFAULT_VIRTUAL_HEIGHT;
    float timeScale_ = 1.0f;
    bool exitRequested_ = false;
    bool mouseMoveBlocked_ = false;
    bool cursorInClientArea_ = true;
    bool mouseCaptured_ = false;
    bool forcingFullscreen_ = false;
    // The text key of the warning WarnWindowRefusedAtStart holds for the running game; whether
    // one was given this start.
    std::string windowWarningHeld_;
    bool windowWarnedAtStart_ = false;
    bool skipNextUpdate_ = false;
    bool allowWindowedAnyway_ = false;
    bool engineStarted_ = false;
    bool packsAttached_ = false;
    bool gameTextsRead_ = false;
    bool whatRunsLogged_ = false;
    bool appFullyInitialized_ = false;
    bool testMode_ = false;
    bool textureTestMode_ = false;
    bool sameZReorderEnabled_ = false;
    bool streamingMode_ = false;
    bool cheatsEnabled_ = false;
    std::unique_ptr<clipplayer::Manager> videoManager_;

private:
    // A method of the script application object, when there is one, result ignored; nothing
    // once shutdown has begun.
    void CallApplication(const char* method);
    void CallApplication(const char* method, float dt);
    bool IsFramesOff() const { return runState_ == kRunStateStarting || runState_ == kRunStateShuttingDown; }
    void RunDelayedFocusLost(uint64_t generation);
    void PauseSound();
    void HandleDebugKeys();
    void RenderDebugOverlay();
    void ConnectStartedServices();

    void ReadSwitches(const std::string& commandLine);
    void LoadConfiguration();
    void FixFolders();
    void SettleApplicationName();
    void ConnectServices();
    void DisconnectServices();
    // Destroys the services in order and lets go of everything process-wide.
    void ShutDown();
    // The first step of ShutDown: what the scripts own goes while everything stands.
    void EndScripts();

    IEngineServices* previousServices_ = nullptr;
    // Why the storage folder's choice passed candidates over, until the log can say it.
    std::vector<std::string> storageNotes_;
    std::unique_ptr<CEngineGameManagerHost> gameManagerHost_;
    std::unique_ptr<CEngineConsoleHost> consoleHost_;
    // The Icon state keeps a pointer to this text.
    std::string iconName_;
    uint64_t focusGeneration_ = 0;
};

// The one engine of the process; null before it is constructed and after it is destroyed.
extern CEngine* _ENGINE;

} // namespace ZAV
