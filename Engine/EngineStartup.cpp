// Start-up: the services that need the window and the scripts, in their fixed order, and the
// first calls into the game; then the main loop.
#include "Engine/Engine.h"

#include "Audio/AudioDevice.h"
#include "Audio/AudioManager.h"
#include "ClipPlayer/Log.h"
#include "ClipPlayer/Manager.h"
#include "Engine/Console/Console.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/EngineHosts.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Object/MouseWrapperObject.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Shader/ShaderManager.h"
#include "Engine/StartSteps.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Management/Screens/GameManager.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "System/Linux/StorageFolder.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"

#include <new>
#include <stdexcept>

namespace ZAV {

namespace {

// Shares the engine's module name, so start-up reports appear under the engine.
constexpr const char* kEngineStartupModule = ZAV_LOG_MODULE("Engine/Engine");
constexpr const char* kIconName = "AppIcon";
constexpr int kTextureAddressMode = 2;
// These asset paths are relative; InitResources normalizes them before the resource manager gets
// them.
constexpr const char* kAreaTexture = "assets/Texture/CommonTexture/Cached/area.png";
constexpr const char* kEmptyTexture = "assets/Texture/CommonTexture/NotCached/empty.png";
constexpr const char* kEditionLogoTexture = "assets/Texture/CommonTexture/NotCached/Logo/VE.png";
constexpr const char* kCommonSceneFolder = "assets/Texture/Scenes/Common/";

} // namespace

bool CEngine::Start()
{
    LogWhatRuns();
    // The clipping rectangle starts as the whole virtual screen; for a 1920 by 1080 virtual screen
    // that is 0,0 to 1920,1080.
    SetClippingRect(0.0f, 0.0f, static_cast<float>(virtualWidth_), static_cast<float>(virtualHeight_));
    // Any exception from these steps ends start-up: the message is logged, false is returned, and
    // no later step runs. InitScripts and InitCursorManager report a missing manager and return
    // instead of throwing.
    try {
        InitScripts();
        PassStartStep("scripts");
        InitAudio();
        PassStartStep("sound");
        InitDisplay();
        PassStartStep("window");
        InitResources();
        InitObjectManager();
        InitVideo();
        PassStartStep("services");
        InitGameManager();
        PassStartStep("game manager");
        InitCursorManager();
        InitShaders();
        PassStartStep("shaders");
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(error.what());
        return false;
    }
    // MouseWrapper becomes a script global only once every service above exists.
    Lua::SetGlobal(scriptManager_->GetState(), "MouseWrapper", CreateMouseWrapperObject());
    CheckWindowedMode();
    // The application calls reach the scripts only if they have set an application manager;
    // otherwise each call is skipped.
    CallApplication("InitResources");
    PassStartStep("InitResources");
    CallApplication("SetBackgroundPattern");
    CConsole::ResetAtStart();
    // The system font is fetched after the scripts' InitResources has run.
    systemFont_ = resourceManager_->GetFont(false, FS::ToPath(CResourceManager::kSystemFontName));
    // The engine is flagged as started before StartApplication runs, not after it.
    engineStarted_ = true;
    CallApplication("StartApplication");
    PassStartStep("StartApplication");
    ShowWindowWarningHeldAtStart();
    return true;
}

void CEngine::InitScripts()
{
    if (!scriptManager_) {
        // A missing script manager does not stop start-up; only the error is reported.
        ReportError(kEngineStartupModule, "Script manager should be created already.");
        return;
    }
    scriptManager_->InitScripts(GetScriptEngineLink());
}

void CEngine::InitAudio()
{
    // The channel volumes come from the settings file, which the window's set-up has not named
    // yet.
    if (nre_ != nullptr)
        nre_->System_SetStateWString(nreWStringState::IniFile,
                                     ToWideString(FS::ToString(System::SettingsFileOf(storagePath_))));
    // The window's graphics library loads meanwhile: the audio library's first context is tens
    // of milliseconds of computing on its worker, and the library's load would otherwise come
    // after the wait, in the window's set-up.
    if (startupVideo_)
        startupVideo_->LoadGraphicsLibrary();
    PassStartStep("graphics library");
    if (earlyAudio_)
        earlyAudio_->Finish();
    // Any early audio set-up is finished before the manager is built, and it is released only
    // after the manager exists.
    audioManager_ = std::make_unique<CAudioManager>();
    earlyAudio_.reset();
    audioManager_->InitScriptHooks();
    // Channel volumes are loaded only when there is a device. Without one, the player gets a
    // localized warning and start-up carries on without sound.
    if (audioManager_->IsDevicePresent()) {
        audioManager_->LoadChannelVolumes();
        return;
    }
    DisplayMessage(stringManager_->GetString("SOUND_CARD_NOT_DETECTED"), stringManager_->GetString("WARNING"));
    CLog::GetInstance().Warning("Audio device is not created.");
}

void CEngine::InitDisplay()
{
    if (nre_ == nullptr)
        throw std::runtime_error("Error NRE creating.");
    nre_->System_SetStateListener(nreListenerState::Listener, this);
    // The settings file is named again here, because InitAudio names it only when the platform
    // exists, and the reads below depend on it.
    nre_->System_SetStateWString(nreWStringState::IniFile,
                                 ToWideString(FS::ToString(System::SettingsFileOf(storagePath_))));
    // Width and height from the settings file fall back to the current values.
    windowWidth_ = nre_->Ini_GetInt("Layout", "Width", windowWidth_);
    windowHeight_ = nre_->Ini_GetInt("Layout", "Height", windowHeight_);
    // The icon is passed as the number of its resource, written out as text.
    iconName_ = std::to_string(GetResourceIdByName(kIconName));
    nre_->System_SetStateString(nreStringState::Icon, iconName_.c_str());
    nre_->System_SetStateString(nreStringState::Title, applicationName_.c_str());
    nre_->System_SetStateInt(nreIntState::WindowWidth, windowWidth_);
    nre_->System_SetStateInt(nreIntState::WindowHeight, windowHeight_);
    // Without a display its size is unknown (0): the platform keeps its own until the window
    // reads the desktop's.
    if (displayWidth_ > 0 && displayHeight_ > 0) {
        nre_->System_SetStateInt(nreIntState::DisplayWidth, displayWidth_);
        nre_->System_SetStateInt(nreIntState::DisplayHeight, displayHeight_);
    }
    nre_->System_SetStateInt(nreIntState::VirtualWidth, virtualWidth_);
    nre_->System_SetStateInt(nreIntState::VirtualHeight, virtualHeight_);
    allowWindowedAnyway_ = nre_->Ini_GetInt("Debug", "AllowWindowedModeAnyway", 0) != 0;
    // A window the desktop cannot hold opens in full screen at once, the player told why.
    bool windowed = nre_->Ini_GetInt("Layout", "Fullscreen", 1) == 0;
    // Traced: Fullscreen=0, no AllowWindowedModeAnyway, a known display and a work area that is
    // too small give the warning and full screen. With the debug override, or with an unknown
    // display, the window stays.
    if (windowed && !allowWindowedAnyway_ && displayWidth_ > 0 && IsWorkAreaTooSmall()) {
        WarnWindowRefusedAtStart("FORCING_FULLSCREEN");
        windowed = false;
    }
    nre_->System_SetStateBool(nreBoolState::Windowed, windowed);
    nre_->System_SetStateBool(nreBoolState::AspectRatioCorrection,
                              nre_->Ini_GetInt("Layout", "AspectRatioCorrection", 0) != 0 ||
                                  System::IsPortraitScreen());
    // SystemCursor 0, which is also the default, hides the system pointer.
    nre_->System_SetStateBool(nreBoolState::HideMouse, nre_->Ini_GetInt("Configuration", "SystemCursor", 0) == 0);
    // A cap set earlier through SetFPS is the one the window opens with.
    nre_->System_SetStateInt(nreIntState::Fps, fpsCap_);
    nre_->System_SetStateInt(nreIntState::TextureAddressMode, kTextureAddressMode);
    const bool initiated = nre_->System_Initiate();
    // The window holds the display from now on (or there is none to hold).
    startupVideo_.reset();
    // The start-up video is released before this check, so a failed initiation still lets it go.
    if (!initiated)
        throw std::runtime_error("Error NRE creating.");
    // The log level is read from the settings file once the platform is initiated; it defaults to
    // 1.
    CLog::GetInstance().level_ = nre_->Ini_GetInt("Configuration", "LogLevel", 1);
}

void CEngine::InitResources()
{
    SResourceManagerHooks hooks;
    // The hooks read the engine's state at each call, so later changes to test mode or run state
    // reach the resource manager.
    hooks.isTextureTestMode = [this] { return textureTestMode_; };
    hooks.isEditionBrandingHidden = [this] { return engineConfig_->IsHideVEBranding(); };
    hooks.isShuttingDown = [this] { return runState_ == kRunStateShuttingDown; };
    resourceManager_ = std::make_unique<CResourceManager>(*nre_, hooks);
    resourceManager_->AddSearchFolder(FS::NormalizePath(kCommonSceneFolder));
    resourceManager_->SetAreaTexturePath(FS::NormalizePath(kAreaTexture));
    resourceManager_->SetEmptyTexturePath(FS::NormalizePath(kEmptyTexture));
    resourceManager_->SetEditionLogoTexturePath(FS::NormalizePath(kEditionLogoTexture));
}

void CEngine::InitObjectManager()
{
    objectManager_ = std::make_unique<CObjectManager>();
    // The started services are connected as soon as an object manager exists.
    ConnectStartedServices();
}

void CEngine::InitVideo()
{
    // The clip player's own messages go to the debug output (standard error with
    // ZAV_LOG_STDERR=1), never into the log file.
    clipplayer::setLogFunction(&CLog::DebugOutputSink);
    videoManager_ = CreateMovieClipManager();
    // videoManager_ owns the clip manager; SetMovieClipManager is handed only its raw pointer.
    SetMovieClipManager(videoManager_.get());
    CLog::GetInstance().Info("Video library: clip player " + clipplayer::Manager::getVersion());
}

void CEngine::InitGameManager()
{
    // The game manager reaches the engine only through the host interface it is built on.
    gameManager_ = std::make_unique<CGameManager>(*gameManagerHost_);
    // Scenes reach the game manager, which is also the screen manager, from the first script on.
    SetSceneServices({gameManager_.get(), stringManager_.get(), scriptsPath_,
                      [this](CScreenObject* screen) { gameManager_->SetCurrentScreen(screen); }});
    // The scene services are set before Init, so script code run by Init already reaches them.
    gameManager_->Init(scriptManager_->GetState());
    gameManager_->ReadSnapshotSwitchFromSettings();
}

void CEngine::InitCursorManager()
{
    if (!cursorManager_) {
        ReportError(kEngineStartupModule, "Cursor manager should be created already.");
        return;
    }
    cursorManager_->RegisterCursors(scriptManager_->GetState());
}

void CEngine::InitShaders()
{
    shaderManager_->Load();
    CLog::GetInstance().Info("Shaders loaded: " + std::to_string(shaderManager_->GetShaderCount()));
}

void CEngine::Run()
{
    if (nre_ == nullptr)
        return;
    // The run state becomes Running before the platform starts its loop.
    runState_ = kRunStateRunning;
    try {
        nre_->System_Start();
    } catch (const std::exception& error) {
        CLog::GetInstance().Error(error.what());
        // The error is logged and shown in a message box, then passed on to the caller.
        ShowErrorMessageBoxAnsi(error.what(), "Error", true);
        throw;
    } catch (...) {
        // Anything not derived from std::exception gets this fixed message and is also passed on.
        constexpr const char* kUnknown = "Unknown exception in Run().";
        CLog::GetInstance().Error(kUnknown);
        ShowMessageBox(kUnknown, "Error", EMessageBoxIcon::Error, true);
        throw;
    }
}

void CEngine::CallApplication(const char* method)
{
    // Nothing is called once shutting down has begun, and nothing while the application reference
    // is unset or false.
    if (runState_ != kRunStateShuttingDown && scriptApplication_.IsTrue())
        Lua::CallMethod(scriptApplication_, method);
}

void CEngine::CallApplication(const char* method, float dt)
{
    // This is the same guard as above, for the form that also passes a float dt.
    if (runState_ != kRunStateShuttingDown && scriptApplication_.IsTrue())
        Lua::CallMethod(scriptApplication_, method, dt);
}

} // namespace ZAV
