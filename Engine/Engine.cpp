#include "Engine/Engine.h"

#include "Audio/AudioDevice.h"
#include "Audio/AudioManager.h"
#include "ClipPlayer/Manager.h"
#include "Engine/Animation/AnimationServices.h"
#include "Engine/BackgroundPattern.h"
#include "Engine/BuildVersion.h"
#include "Engine/Config/ConfigFiles.h"
#include "Engine/Console/Console.h"
#include "Engine/Console/ConsoleHost.h"
#include "Engine/Credits/CreditsServices.h"
#include "Engine/Cursor/CursorManager.h"
#include "Engine/EngineHosts.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/QuitSteps.h"
#include "Engine/ResourceIds.h"
#include "Engine/Screens/HoTask.h"
#include "Engine/Screens/SceneServices.h"
#include "Engine/Shader/ShaderManager.h"
#include "Engine/StartSteps.h"
#include "Engine/Wallpaper/WallpaperServices.h"
#include "Engine/Widgets/WidgetServices.h"
#include "Helpers/Log.h"
#include "Management/Screens/GameManager.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Management/Timer/ExecutionTimer.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashReporter.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "System/Linux/SystemReport.h"
#include "System/Linux/SystemTraits.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "core/Linux/nreEndRequests.h"
#include "core/Linux/nreXConnection.h"
#include "helpers/nreFont.h"

namespace ZAV {

CEngine* _ENGINE = nullptr;

namespace {

constexpr const char* kEngineConfigFile = "config.json";
constexpr const char* kStreamingConfigFile = "streaming_config.xml";
constexpr const char* kEngineConfigHolds =
    "It is a JSON object naming the game's storage folder, at least {\"studio_folder_name\": \"My Studio\", "
    "\"application_folder_name\": \"My Game\"}; docs/guide.md describes it.";
constexpr const char* kStreamingConfigHolds =
    "In streaming mode (-streaming) it is read beside \"config.json\"; docs/guide.md describes it.";
constexpr const char* kGameTitleKey = "GAME_TITLE";
constexpr const char* kEditionKey = "VARNHOLT_EDITION";

} // namespace

SEngineProcess SEngineProcess::Default()
{
    SEngineProcess process;
    process.programFolder = &System::GetModuleFolder;
    process.setupCrashReporter = [](const FS::Path& storage, const std::string& application) {
        SetupCrashReporter(storage, application);
    };
    return process;
}

CEngine::CEngine(const std::string& commandLine, SEngineProcess process)
    : commandLine_(commandLine),
      engineConfig_(std::make_unique<SEngineConfig>()),
      streamingConfig_(std::make_unique<SStreamingConfig>()),
      nre_(NRE_Create()),
      scriptManager_(std::make_unique<CScriptManager>()),
      stringManager_(std::make_unique<CStringManager>()),
      cursorManager_(std::make_unique<CCursorManager>()),
      timer_(std::make_unique<CTimer>()),
      gameManagerHost_(std::make_unique<CEngineGameManagerHost>(*this)),
      consoleHost_(std::make_unique<CEngineConsoleHost>(*this))
{
    _ENGINE = this;
    ConnectServices();
    // A constructor that throws runs no destructor: the process-wide connections and the platform
    // reference must not outlive the half-made engine.
    try {
        SetupLocale();
        ReadSwitches(commandLine);
        FS::SetCurrentPath(process.programFolder());
        LoadConfiguration();
        cursorManager_->SetStreamingMode(streamingMode_, streamingConfig_->IsForceCustomCursor());
        FixFolders();
        // The shaders folder is known only now; the manager stays empty until start-up loads it.
        shaderManager_ = std::make_unique<CShaderManager>(shadersPath_);
        process.setupCrashReporter(storagePath_, engineConfig_->GetApplicationFolderName());
        // The crash watcher's fork and then the display's connection, before any worker starts:
        // without a session bus, SDL's video start asks D-Bus to launch one, which forks, and a
        // child copied while another thread holds a lock (the allocator's) can hang on it, with
        // the start waiting for that child's answer.
        // Until the window watches the display, its loss ends the start the same way.
        nreSetXConnectionLostWithoutWindow([](void* engine) { static_cast<CEngine*>(engine)->DisplayLostFunc(); },
                                           this);
        startupVideo_ = std::make_unique<System::CScopedSdlVideo>();
        PassStartStep("display");
        desktopWidth_ = displayWidth_ = System::GetDesktopWidth();
        desktopHeight_ = displayHeight_ = System::GetDesktopHeight();
        // The audio library's first context runs beside the packs, the log and the string tables.
        earlyAudio_ = std::make_unique<CEarlyAudioDevice>();
        PassStartStep("audio");
        AttachPacks("");
        packsAttached_ = true;
        System::SetVideoLibraryVersion(clipplayer::Manager::getVersion());
        OpenLog();
        ReadGameTexts();
        PassStartStep("strings");
    } catch (...) {
        LogWhatRuns();
        ShutDown();
        throw;
    }
}

CEngine::~CEngine()
{
    ShutDown();
}

// One order, from what the game made down to what the engine stands on: the scripts end first
// (nothing is called in them any more, and what they still own goes while every service it may
// use stands), then the engine's objects and services, the script state itself once nothing
// holds references into it any more, what the platform drew with, and the platform last. What
// outlives the engine, objects a script never destroyed, the program ends after it
// (NRE_EndInstance); nothing is left to the exit handlers.
void CEngine::ShutDown()
{
    // A game that ran is quitting: the display may go at any step from here (a session's end
    // signals the game, then ends its display), and the quit still saves the player.
    if (runState_ == kRunStateRunning)
        nreNoteQuitBegun();
    // A request to end from now on is this quit's: it changes nothing, however many come.
    nreNoteQuitUnderWay();
    runState_ = kRunStateShuttingDown;
    PassQuitStep("quit", nre_);
    nreSetXConnectionLostWithoutWindow(nullptr, nullptr);
    systemReport_.reset();
    startupVideo_.reset();
    // The display settings of this run become those of the next, when there was a window.
    if (nre_ != nullptr && !nre_->System_GetStateWString(nreWStringState::IniFile).empty()) {
        nre_->Ini_SetInt("Layout", "Fullscreen", IsFullscreen() ? 1 : 0);
        nre_->Ini_SetInt("Layout", "AspectRatioCorrection", IsAspectRatioCorrection() ? 1 : 0);
    }
    background_.reset();
    scriptApplication_.Reset();
    EndScripts();
    PassQuitStep("save", nre_);
    // Should the display go later in the quit, its last line says what this save did.
    if (gameManager_)
        nreNoteEndSave(gameManager_->SaveForTheEnd());
    gameManager_.reset();
    cursorManager_.reset();
    // Script values that only the managers above still held go while the objects stand.
    if (scriptManager_)
        scriptManager_->CollectGarbage();
    objectManager_.reset();
    SetMovieClipManager(nullptr);
    videoManager_.reset();
    // The audio manager holds a reference into the script state.
    audioManager_.reset();
    earlyAudio_.reset();
    // Closing the script state finalises what scripts still held; their textures and fonts go
    // back to the resource manager, so it stays until then.
    scriptManager_.reset();
    resourceManager_.reset();
    // Fonts and shaders are the platform's handles: they go while the platform is still there.
    systemFont_.reset();
    shaderManager_.reset();
    DisconnectServices();
    if (nre_ != nullptr) {
        // Another holder may keep the platform alive: it must not call into a dead engine.
        if (nre_->System_GetStateListener(nreListenerState::Listener) == this)
            nre_->System_SetStateListener(nreListenerState::Listener, nullptr);
        PassQuitStep("platform", nre_);
        nre_->System_Release();
    }
    nre_ = nullptr;
    stringManager_.reset();
    timer_.reset();
    CLog::GetInstance().errorHook_ = nullptr;
    if (_ENGINE == this)
        _ENGINE = nullptr;
}

void CEngine::EndScripts()
{
    if (!scriptManager_)
        return;
    // A timer the scripts kept reports now: to the log only, since a console made for it would
    // call its script, and none is shown again.
    CExecutionTimer::SetConsoleLineWriter(nullptr);
    // What nothing refers to any more first, as a collection would take it; then everything the
    // scripts still own, referred to or not.
    scriptManager_->CollectGarbage();
    Lua::DestroyOwnedObjects(scriptManager_->GetState());
}

void CEngine::ConnectServices()
{
    previousServices_ = SetEngineServices(this);
    SetAudioEngineLink(this);
    SetMessageBoxOwnerProvider([this] {
        return SMessageBoxOwner{applicationName_, System::GetGameWindowHandle()};
    });
    SetShowActiveObjectsQuery([] {
        return _ENGINE != nullptr && _ENGINE->GetGameManager() != nullptr &&
               _ENGINE->GetGameManager()->IsShowActiveObjects();
    });
}

// What the services made by start-up offer the modules that read them.
void CEngine::ConnectStartedServices()
{
    SetConsoleHost(consoleHost_.get());
    SetCreditsServices({stringManager_.get(), resourceManager_.get()});
    SetWallpaperServices({[this] { return storagePath_; }, {}});
    CHoTask::SetTextServices({stringManager_.get(), [](const std::string& line) {
                                  if (CConsole* console = CConsole::FindInstance())
                                      console->AddLine(line);
                              }});
    SetAnimationServices({resourceManager_.get(), shaderManager_.get(), [this] { return IsTestMode(); }});
}

void CEngine::DisconnectServices()
{
    SetAnimationServices({});
    SetSceneServices({});
    CHoTask::SetTextServices({});
    SetWallpaperServices({});
    SetCreditsServices({});
    if (&GetConsoleHost() == consoleHost_.get())
        SetConsoleHost(nullptr);
    SetShowActiveObjectsQuery(nullptr);
    SetMessageBoxOwnerProvider(nullptr);
    SetMessageBoxLogSink(nullptr);
    SetAudioEngineLink(nullptr);
    SetEngineServices(previousServices_);
}

void CEngine::ReadSwitches(const std::string& commandLine)
{
    streamingMode_ = commandLine.find(kStreamingSwitch) != std::string::npos;
    cheatsEnabled_ = commandLine.find(kCheatsSwitch) != std::string::npos;
}

void CEngine::LoadConfiguration()
{
    RequireConfigFile(kEngineConfigFile, kEngineConfigHolds);
    engineConfig_->Load(ChooseConfigFile(kEngineConfigFile));
    if (!streamingMode_)
        return;
    RequireConfigFile(kStreamingConfigFile, kStreamingConfigHolds);
    streamingConfig_->Load(ChooseConfigFile(kStreamingConfigFile));
    if (streamingConfig_->GetFPS() >= 0)
        fpsCap_ = streamingConfig_->GetFPS();
}

void CEngine::SettleApplicationName()
{
    applicationName_ = stringManager_->GetString(kGameTitleKey);
    const SEngineConfig& config = *engineConfig_;
    if (config.IsVarnholtEdition() && !config.IsSurveyMode() && !config.IsHideVEBranding())
        applicationName_ += " " + stringManager_->GetString(kEditionKey);
}

std::string CEngine::GetEditionCode() const
{
    if (engineConfig_->IsSurveyMode())
        return "Survey";
    return engineConfig_->IsVarnholtEdition() ? "VE" : "PE";
}

int CEngine::GetResourceIdByName(const std::string& name) const
{
    return ::ZAV::GetResourceIdByName(name);
}

std::string CEngine::GetVersion() const
{
    return BuildVersion();
}

std::string CEngine::GetBuildDate() const
{
    return BuildDate();
}

SScriptEngineLink CEngine::GetScriptEngineLink()
{
    SScriptEngineLink link;
    link.virtualWidth = virtualWidth_;
    link.virtualHeight = virtualHeight_;
    link.setEngineGlobal = [this](lua_State* state) { Lua::SetGlobal(state, "ENGINE", this); };
    return link;
}

} // namespace ZAV
