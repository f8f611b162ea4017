#include "Engine/Engine.h"

#include "Audio/AudioManager.h"
#include "Engine/BackgroundPattern.h"
#include "Engine/Config/ConfigFiles.h"
#include "Engine/Object/ObjectManager.h"
#include "Engine/Shader/ShaderManager.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringManager.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashReporter.h"
#include "System/Linux/SystemUtilities.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "helpers/nreFont.h"

namespace ZAV {

CEngine* _ENGINE = nullptr;

namespace {

constexpr const char* kEngineConfigFile = "config.json";
constexpr const char* kStreamingConfigFile = "streaming_config.xml";
constexpr const char* kBuildDate = "Feb 24 2017";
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
    : engineConfig_(std::make_unique<SEngineConfig>()),
      streamingConfig_(std::make_unique<SStreamingConfig>()),
      nre_(NRE_Create()),
      scriptManager_(std::make_unique<CScriptManager>()),
      stringManager_(std::make_unique<CStringManager>()),
      timer_(std::make_unique<CTimer>())
{
    desktopWidth_ = displayWidth_ = System::GetDesktopWidth();
    desktopHeight_ = displayHeight_ = System::GetDesktopHeight();
    _ENGINE = this;
    ConnectServices();
    // A constructor that throws runs no destructor: the process-wide connections and the platform
    // reference must not outlive the half-made engine.
    try {
        SetupLocale();
        ReadSwitches(commandLine);
        FS::SetCurrentPath(process.programFolder());
        LoadConfiguration();
        FixFolders();
        // The shaders folder is known only now; the manager stays empty until start-up loads it.
        shaderManager_ = std::make_unique<CShaderManager>(shadersPath_);
        process.setupCrashReporter(storagePath_, engineConfig_->GetApplicationFolderName());
        AttachPacks("");
        OpenLog();
        LoadStringTables();
        SettleApplicationName();
    } catch (...) {
        ShutDown();
        throw;
    }
}

CEngine::~CEngine()
{
    ShutDown();
}

void CEngine::ShutDown()
{
    runState_ = kRunStateShuttingDown;
    background_.reset();
    scriptApplication_.Reset();
    objectManager_.reset();
    // The script state goes first: script objects it still holds may reach the services below.
    scriptManager_.reset();
    resourceManager_.reset();
    audioManager_.reset();
    // Shaders are the platform's handles: they go while the platform is still there.
    shaderManager_.reset();
    DisconnectServices();
    if (nre_ != nullptr)
        nre_->System_Release();
    nre_ = nullptr;
    stringManager_.reset();
    timer_.reset();
    systemFont_.reset();
    CLog::GetInstance().errorHook_ = nullptr;
    if (_ENGINE == this)
        _ENGINE = nullptr;
}

void CEngine::ConnectServices()
{
    previousServices_ = SetEngineServices(this);
    SetAudioEngineLink(this);
    SetMessageBoxOwnerProvider([this] {
        return SMessageBoxOwner{applicationName_, System::GetGameWindowHandle()};
    });
}

void CEngine::DisconnectServices()
{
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
    engineConfig_->Load(ChooseConfigFile(kEngineConfigFile));
    if (!streamingMode_)
        return;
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

std::string CEngine::GetVersion() const
{
    return kBuildDate;
}

std::string CEngine::GetBuildDate() const
{
    return kBuildDate;
}

bool CEngine::FrameFunc()
{
    return exitRequested_;
}

bool CEngine::RenderFunc()
{
    return true;
}

bool CEngine::ShouldExit()
{
    if (runState_ == kRunStateStarting || runState_ == kRunStateShuttingDown)
        return false;
    if (scriptApplication_.IsTrue())
        Lua::CallMethod<void>(scriptApplication_, "AppShouldExit");
    return false;
}

SScriptEngineLink CEngine::GetScriptEngineLink()
{
    SScriptEngineLink link;
    link.virtualWidth = virtualWidth_;
    link.virtualHeight = virtualHeight_;
    link.setEngineGlobal = [this](lua_State* state) { Lua::SetGlobal(state, "ENGINE", this); };
    return link;
}

void CEngine::InitVideo()
{
    CLog::GetInstance().Info("Video library is not part of this build: movies are not played.");
}

} // namespace ZAV
