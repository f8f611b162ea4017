/*
 * Builds a private game folder for tests, points XDG_DATA_HOME at its storage, and swaps the
 * platform factory so that NRE_Create yields CStartableNRE instances over that folder.
 * CEngineFixture writes the string tables and the config before the platform is made, then builds
 * a CTestableEngine on demand and records the crash reporter folders it is given. Teardown runs in
 * reverse order: the engine and the log close first, then the platform releases its instance and
 * restores the previous factory and current folder.
 */
#include "EngineFixture.h"

#include "Engine/Animation/AnimationServices.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Scripting/ScriptManager.h"
#include "Strings/StringUtils.h"
#include "core/Linux/Gfx/GfxViewport.h"
#include "support/FixtureApplication.h"

namespace ZAV::Test {

const std::string kQuietGameScript = FixtureApplicationScript(R"(
function App:InitResources() end
function App:AppShouldExit() end
function LQuietScreen(className, screen) return nil end
)");

namespace {

// The factory takes no arguments, so CStartablePlatform must set this before NRE_Create runs.
std::wstring g_programFolder;

std::unique_ptr<NRE_ImplCommon> MakeStartableNRE()
{
    return std::make_unique<CStartableNRE>(g_programFolder);
}

} // namespace

void CStartableNRE::Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox)
{
    const GfxScreen screen;
    // Clipping runs the rectangle through the bounds clamp against the virtual screen size and
    // then through the back buffer viewport, without drawing anything.
    GfxBackBufferViewport(GfxClipToBounds(GfxIntRect{x, y, w, h}, screen.virtualWidth, screen.virtualHeight),
                          screen, skipLetterbox);
}

void CStartableNRE::Gfx_ResetClipping(bool skipLetterbox)
{
    const GfxScreen screen;
    GfxBackBufferViewport(GfxClipToBounds(std::nullopt, screen.virtualWidth, screen.virtualHeight), screen,
                          skipLetterbox);
}

CStartablePlatform::CStartablePlatform(const FS::Path& programFolder) : previousFolder_(FS::GetCurrentPath())
{
    std::string folder = programFolder.generic_string();
    // Ensures a trailing slash, so "/tmp/x/game" becomes "/tmp/x/game/". An empty path becomes
    // "/".
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    g_programFolder = ToWideString(folder);
    FS::SetCurrentPath(programFolder);
    // The factory must be installed before NRE_Create. The static_cast on the next line relies on
    // the instance being a CStartableNRE.
    previous_ = NRE_SetImplFactory(&MakeStartableNRE);
    instance_ = static_cast<CStartableNRE*>(NRE_Create());
}

CStartablePlatform::~CStartablePlatform()
{
    // Releases the instance before restoring the factory and the folder, the reverse of
    // construction.
    instance_->System_Release();
    NRE_SetImplFactory(previous_);
    FS::SetCurrentPath(previousFolder_);
}

CTestableEngine::~CTestableEngine()
{
    // Clears the process-wide animation services, which point into this engine's managers.
    SetAnimationServices({});
}

void CTestableEngine::MakeResourceManager()
{
    SResourceManagerHooks hooks;
    // No loader thread is started, so loading stays on the test's own thread.
    hooks.startLoader = false;
    hooks.isTextureTestMode = [this] { return IsTextureTestMode(); };
    resourceManager_ = std::make_unique<CResourceManager>(*nre_, hooks);
    SetAnimationServices({resourceManager_.get(), shaderManager_.get(), [this] { return IsTestMode(); }});
}

void CTestableEngine::InitScripts()
{
    scriptManager_->InitScripts(GetScriptEngineLink());
}

lua_State* CTestableEngine::L() const
{
    return scriptManager_->GetState();
}

CEngineFixture::CEngineFixture() : dataHome_("XDG_DATA_HOME", (root_ / "storage").string())
{
    // The common table holds the title that tests compare with kGameTitle.
    root_.Write("game/assets/Text/CommonText/text_common.txt", std::string("[ZAV_STRINGS]\nGAME_TITLE=") +
                                                                   kGameTitle +
                                                                   "\nVARNHOLT_EDITION=Collector's Edition\n");
    WriteProjectStrings("");
    WriteConfig(R"({"studio_folder_name": "Quayside", "application_folder_name": "Harbour"})");
    // The platform is created last, once the files exist, because it switches the current folder
    // to Program().
    platform_ = std::make_unique<CStartablePlatform>(Program());
}

CEngineFixture::~CEngineFixture()
{
    Destroy();
    // The engine goes first because it runs on the platform's instance.
    platform_.reset();
}

void CEngineFixture::WriteConfig(const std::string& json)
{
    root_.Write("game/config.json", json);
}

void CEngineFixture::WriteProgramFile(const std::string& relative, const std::string& bytes)
{
    root_.Write("game/" + relative, bytes);
}

void CEngineFixture::WriteProjectStrings(const std::string& lines)
{
    root_.Write("game/assets/Text/text_project.txt", "[ZAV_STRINGS]\n" + lines);
}

CTestableEngine& CEngineFixture::Construct(const std::string& commandLine)
{
    SEngineProcess process;
    process.programFolder = [this] { return Program(); };
    process.setupCrashReporter = [this](const FS::Path& storage, const std::string&) {
        crashReporterFolders.push_back(storage);
    };
    engine_ = std::make_unique<CTestableEngine>(commandLine, process);
    return *engine_;
}

void CEngineFixture::Destroy()
{
    engine_.reset();
    CLog::GetInstance().Close();
}

std::string CEngineFixture::LogText() const
{
    // The system report is gathered on a worker; lines logged meanwhile reach the file after it.
    CLog::GetInstance().WaitForReservedLines();
    // Needs a constructed engine for the storage path. A missing log file gives "".
    const FS::Path log = engine_->GetStoragePath() / "Log.log";
    return FS::Exists(log) ? FS::ReadFileToString(log) : "";
}

} // namespace ZAV::Test
