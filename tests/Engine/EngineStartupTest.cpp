/*
 * Drives the engine through construction, start, frames, focus changes and shutdown, using a
 * testable engine over a program folder whose Lua application script records each call the engine
 * makes into it. Before each test the fixture writes that script and an empty shader
 * configuration, makes the platform's window creation succeed and resets the process-wide log
 * level. Started runs Construct, Start and Run in that order, and Calls reads the recorded
 * sequence back from the script state. WriteSettings and ReadSettings reach the storage folder's
 * config.json before construction and after Destroy. The focus tests step the engine's timer by
 * hand, so delayed callbacks can be traced frame by frame.
 */
#include "EngineFixture.h"

#include "Audio/AudioManager.h"
#include "Engine/BuildVersion.h"
#include "Helpers/Log.h"
#include "Engine/Movie/MovieClipManager.h"
#include "Engine/Object/ObjectManager.h"
#include "Management/Screens/GameManager.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "System/Linux/ScopedSdlVideo.h"
#include "core/NRE_Instance.h"
#include "src/Base/GameApp.h"
#include "src/Base/ProcessEntry.h"
#include "Engine/Console/ConsoleBuild.h"
#include "support/EnvironmentOverride.h"
#include "support/LogLines.h"
#include "support/OwnProcess.h"
#include "support/ScriptTesting.h"
#include "support/TestDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <SDL.h>

namespace ZAV {
namespace {

using testing::HasSubstr;
using testing::Not;

// A game that records every call the engine makes into its application object, in order.
constexpr const char* kRecordingGame = R"(
calls = {}
local function record(name) table.insert(calls, name) end
local App = {}
function App:InitResources() record("InitResources") end
function App:SetBackgroundPattern() record("SetBackgroundPattern") end
function App:StartApplication() record("StartApplication") end
function App:OnUpdate(dt) record("OnUpdate") end
function App:AppFocusWillBeLost() record("AppFocusWillBeLost") end
function App:AppFocusLost() record("AppFocusLost") end
function App:AppFocusGain() record("AppFocusGain") end
function App:AppShouldExit() record("AppShouldExit") end
function App:IsAppFullyInitialized() return fullyInitialized end
function App:GetMaxProfilesCount() return 0 end
function App:CurrPlayerChanged() end
fullyInitialized = true
function GetScriptApplicationManager() return App end
function GetCursorManager() return nil end
function DisplayMessage(text, title) record("DisplayMessage") end
function Calls() return table.concat(calls, ",") end
)";

class EngineStartup : public testing::Test, public ZAV::Test::CEngineFixture {
protected:
    EngineStartup()
    {
        // The game manager checks that this script exists, as the missing-script test shows, so
        // every test writes it before constructing the engine.
        WriteProgramFile("assets/Scripts/ApplicationManager.lua", kRecordingGame);
        WriteProgramFile("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
        // Makes the platform's window creation succeed; the window-failure test clears it again
        // before Construct.
        Platform().initiates_ = true;
        // Start-up sets the process's log level from the settings file.
        CLog::GetInstance().level_ = CLog::kInitialLevel;
    }

    // The storage folder's settings file, before the engine exists.
    void WriteSettings(const std::string& json)
    {
        // This is the same file that ReadSettings reads, so a test can seed settings before
        // start-up and check what shutdown saved.
        const FS::Path folder = StorageRoot() / "Quayside" / "Harbour" / "PE";
        FS::CreateDirectories(folder);
        FS::WriteStringToFile(folder / "config.json", json);
    }

    boost::property_tree::ptree ReadSettings() const
    {
        boost::property_tree::ptree settings;
        boost::property_tree::read_json((StorageRoot() / "Quayside" / "Harbour" / "PE" / "config.json").string(),
                                        settings);
        return settings;
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void, and this one returns a reference.
    ZAV::Test::CTestableEngine& Started()
    {
        ZAV::Test::CTestableEngine& engine = Construct();
        EXPECT_TRUE(engine.Start());
        engine.Run();
        return engine;
    }

    // Calls the script's global Calls, which joins the recorded method names with commas.
    std::string Calls() { return Lua::Call<std::string>(Engine().L(), "Calls"); }

    // Holds ALSOFT_DRIVERS=null for the whole test so that OpenAL Soft picks its null output and
    // audio can start without a sound card.
    ZAV::Test::CEnvironmentOverride silentAudio_{"ALSOFT_DRIVERS", std::string("null")};
};

// Construction keeps one connection to the display for its screen queries and the system report;
// the window takes over, and nothing of it outlives the engine.
TEST_F(EngineStartup, TheDisplayStaysConnectedFromConstructionUntilTheWindow)
{
    ZAV_RUN_IN_OWN_PROCESS();
    ZAV_REQUIRE_DISPLAY();
    // The SDL_WasInit checks below only mean something if the display accepts SDL; the probe
    // object ends within this statement, so the counts that follow come from the engine alone.
    ASSERT_TRUE(ZAV::System::CScopedSdlVideo().IsReady()) << "the X display refused SDL";
    Construct();
    // A non-zero value shows that construction holds the video subsystem, and Destroy must release
    // it.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Destroy();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the engine left the display connected";

    // This platform's window takes no reference of its own.
    ASSERT_TRUE(Construct().Start());
    // After Start the count is zero: construction's hold has been handed off and the window adds
    // none of its own.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window did not take over the display";
}

TEST_F(EngineStartup, TheApplicationIsCalledInOrderAndThenEveryFrame)
{
    ZAV::Test::CTestableEngine& engine = Construct();
    ASSERT_TRUE(engine.Start());
    // Start calls the three set-up methods in this order and has not called OnUpdate yet.
    EXPECT_EQ(Calls(), "InitResources,SetBackgroundPattern,StartApplication");
    EXPECT_TRUE(engine.IsEngineStarted());
    // Start registers the engine as the renderer's listener and makes the global movie clip
    // manager the engine's video manager.
    EXPECT_EQ(NRE_GetListener(), &engine);
    ASSERT_NE(engine.GetGameManager(), nullptr);
    EXPECT_NE(engine.GetObjectManager(), nullptr);
    EXPECT_EQ(GetMovieClipManager(), engine.GetVideoManager());
    ZAV::Test::RunScript(
        engine.L(),
        "globals = tostring(GM ~= nil and AM ~= nil and MouseWrapper ~= nil) .. ' ' .. SCR_W .. 'x' .. SCR_H");
    EXPECT_EQ(ZAV::Test::GlobalText(engine.L(), "globals"), "true 1366x768");
    // The start-up log line joins the build version and date as "version, built date".
    const std::string version = std::string(BuildVersion()) + ", built " + BuildDate();
    EXPECT_THAT(LogText(), HasSubstr("Application name: Harbour Lights (version: " + version + ")"));

    // Until the main loop runs, frames do nothing.
    EXPECT_FALSE(engine.FrameFunc());
    EXPECT_EQ(Calls(), "InitResources,SetBackgroundPattern,StartApplication");
    // From the running state, each FrameFunc calls OnUpdate once, adds one to the frame counter
    // and returns false to keep the loop going.
    engine.Run();
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateRunning);
    EXPECT_FALSE(engine.FrameFunc());
    EXPECT_FALSE(engine.FrameFunc());
    EXPECT_EQ(Calls(), "InitResources,SetBackgroundPattern,StartApplication,OnUpdate,OnUpdate");
    EXPECT_EQ(engine.GetFrameCounter(), 2u);
    // An exit requested from a script makes the next FrameFunc return true, which ends the loop,
    // and QuitRequestedFunc reports it too.
    ZAV::Test::RunScript(engine.L(), "ENGINE:Exit()");
    EXPECT_TRUE(engine.FrameFunc());
    EXPECT_TRUE(engine.QuitRequestedFunc());
}

TEST_F(EngineStartup, AWindowThatCannotOpenEndsStartQuietlyBeforeAnyGameScript)
{
    // With window creation failing, Start returns false before any game script runs: the script
    // state has no calls table, so the recording script was never executed.
    Platform().initiates_ = false;
    ZAV::Test::CTestableEngine& engine = Construct();
    EXPECT_FALSE(engine.Start());
    EXPECT_THAT(LogText(), HasSubstr("Error:   Error NRE creating."));
    EXPECT_EQ(engine.GetGameManager(), nullptr);
    ZAV::Test::RunScript(engine.L(), "ran = tostring(calls ~= nil)");
    EXPECT_EQ(ZAV::Test::GlobalText(engine.L(), "ran"), "false");
}

TEST_F(EngineStartup, AMissingApplicationScriptIsReportedBeforeTheGameManagerRunsIt)
{
    // The script's absence is a failed check in the log; running it then ends the process.
    FS::RemoveFile(Program() / "assets/Scripts/ApplicationManager.lua");
    ZAV::Test::CTestableEngine& engine = Construct();
    // InitScripts has to come first so that the script state exists when InitGameManager runs.
    engine.InitScripts();
    // EXPECT_EXIT runs the block in a child process. The failed check aborts it with SIGABRT; had
    // InitGameManager returned, std::exit(0) would end the child cleanly and the expectation would
    // fail.
    EXPECT_EXIT(
        {
            engine.InitGameManager();
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT), "");
    EXPECT_THAT(LogText(), HasSubstr("Assertion failed: (FS::IsFileExists(_ENGINE->GetScriptsPath() / "
                                     "FS::ToPath(\"ApplicationManager.lua\")))"));
}

TEST_F(EngineStartup, ChannelVolumesFromTheSettingsFileAreClamped)
{
    // The settings are written before Construct so that start-up reads them.
    WriteSettings(R"({"Configuration": {"MusicVolume": 1.7, "AmbientSoundVolume": -0.2, "SoundVolume": 0.25}})");
    ZAV::Test::CTestableEngine& engine = Construct();
    engine.InitScripts();
    engine.InitAudio();
    CAudioManager* audio = engine.GetAudioManager();
    ASSERT_NE(audio, nullptr);
    // Skips rather than fails on a machine where no audio device opens.
    if (!audio->IsDevicePresent())
        GTEST_SKIP() << "no audio output, not even the null one";
    // The music volume of 1.7 clamps to 1.0, and so does its target; -0.2 clamps to 0.0 and 0.25
    // passes through. The voice volume, absent from the file, reads 0.5.
    EXPECT_FLOAT_EQ(audio->GetMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->GetMusicTargetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->GetAmbientSoundVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio->GetSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->GetVoiceSoundVolume(), 0.5f);
}

TEST_F(EngineStartup, TheLastFocusLossAloneReachesTheScriptsAfterItsDelay)
{
    ZAV::Test::CTestableEngine& engine = Started();
    CTimer& timer = *engine.GetTimer();
    const std::string started = "InitResources,SetBackgroundPattern,StartApplication,";

    // Lost, regained and lost again within 0.6 s: the first loss's step must not fire when
    // its 0.6 s are over, only the second one's. A timer callback counts from the frame after
    // the one that adds it and runs in the frame after its time is used up.
    engine.FocusLostFunc();
    // This update is the frame after the loss added its callback, so the loss's 0.6 s start
    // counting from the next update.
    timer.Update(0.0f);
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateInactive);
    EXPECT_TRUE(engine.IsDontSuspend());
    timer.Update(0.3f);
    // Regaining focus restores the running state and clears IsDontSuspend.
    engine.FocusGainFunc();
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateRunning);
    EXPECT_FALSE(engine.IsDontSuspend());
    timer.Update(0.1f);
    engine.FocusLostFunc();
    timer.Update(0.0f);
    timer.Update(0.3f);
    timer.Update(0.0f);
    // The first loss's callback has now seen 0.3 + 0.1 + 0.3 = 0.7 s, more than its 0.6 s, yet no
    // AppFocusLost has reached the script. The second loss's callback has seen only 0.3 s.
    EXPECT_EQ(Calls(), started + "AppFocusWillBeLost,AppFocusGain,AppFocusWillBeLost");
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateInactive);
    // The extra 0.35 s brings the second loss to 0.65 s, which uses up its time; the callback then
    // runs in the following update.
    timer.Update(0.35f);
    timer.Update(0.0f);
    EXPECT_EQ(Calls(), started + "AppFocusWillBeLost,AppFocusGain,AppFocusWillBeLost,AppFocusLost");
    EXPECT_EQ(engine.GetRunState(), CEngine::kRunStateSuspended);
    EXPECT_FALSE(engine.IsDontSuspend());
    CAudioManager& audio = *engine.GetAudioManager();
    EXPECT_TRUE(audio.IsPaused());
    // The frames stop: nothing is heard until the focus is back, and the device sleeps.
    EXPECT_EQ(audio.IsDevicePaused(), audio.IsDevicePresent());

    // Regaining focus resumes the audio manager and its device and sets the flag that makes the
    // first frame back skip the object update.
    engine.FocusGainFunc();
    EXPECT_FALSE(audio.IsPaused());
    EXPECT_FALSE(audio.IsDevicePaused());
    EXPECT_TRUE(engine.IsSkipNextUpdate());
    timer.Update(1.0f);
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateRunning);
}

TEST_F(EngineStartup, AGameNotFullyInitialisedKeepsRunningFramesWhileAway)
{
    ZAV::Test::CTestableEngine& engine = Started();
    // IsAppFullyInitialized now returns false to the engine, which changes how it suspends.
    ZAV::Test::RunScript(engine.L(), "fullyInitialized = false");
    engine.FocusLostFunc();
    engine.GetTimer()->Update(0.0f);
    // The 0.7 s pass the 0.6 s delay, and the zero-length update after them runs the delayed step.
    engine.GetTimer()->Update(0.7f);
    engine.GetTimer()->Update(0.0f);
    EXPECT_THAT(Calls(), HasSubstr("AppFocusLost"));
    EXPECT_EQ(engine.GetRunState(), CEngine::kRunStateSuspended);
    // Unlike the fully initialised game, IsDontSuspend stays true after the step, so frames keep
    // running.
    EXPECT_TRUE(engine.IsDontSuspend());
    // Its tracks pause, but the frames go on and may play a movie's sound.
    EXPECT_TRUE(engine.GetAudioManager()->IsPaused());
    EXPECT_FALSE(engine.GetAudioManager()->IsDevicePaused());
}

TEST_F(EngineStartup, InTestModeFocusChangesTouchNothing)
{
    ZAV::Test::CTestableEngine& engine = Started();
    // In test mode, loss and regain of focus neither call the script nor change the run state; the
    // mode is switched off again before the test ends.
    engine.SetTestMode(true, false);
    engine.FocusLostFunc();
    engine.GetTimer()->Update(0.0f);
    engine.GetTimer()->Update(1.0f);
    engine.FocusGainFunc();
    EXPECT_EQ(engine.GetRunState(), IEngineServices::kRunStateRunning);
    EXPECT_EQ(Calls(), "InitResources,SetBackgroundPattern,StartApplication");
    engine.SetTestMode(false, false);
}

TEST_F(EngineStartup, TheFirstFrameAfterFocusReturnsSkipsTheObjectUpdate)
{
    ZAV::Test::CTestableEngine& engine = Started();
    engine.SetDontSuspend(true);
    engine.FocusLostFunc();
    engine.FocusGainFunc();
    // FocusGainFunc clears the flag, as the last-focus-loss test shows, so it is set again before
    // the frame is run.
    engine.SetDontSuspend(true);
    engine.FrameFunc();
    // The frame uses up the skip flag, while the script's OnUpdate still runs in it.
    EXPECT_FALSE(engine.IsSkipNextUpdate());
    EXPECT_THAT(Calls(), testing::EndsWith("AppFocusGain,OnUpdate"));
}

TEST_F(EngineStartup, ShutdownCollectsScriptGarbageWhileTheServicesStandAndClosesTheScriptsAfterThem)
{
    ZAV::Test::CTestableEngine& engine = Started();
    const FS::Path probe = StorageRoot() / "probe.txt";
    // PROBE holds the probe file's path as a long-bracket string. note appends whether AM and
    // MouseWrapper still answer when each finaliser runs. newproxy(true) makes userdata with its
    // own metatable, so a __gc set on that metatable runs when the userdata is collected. dropped
    // becomes unreachable at the end of its block, while kept stays referenced by a global until
    // the state closes.
    ZAV::Test::RunScript(engine.L(), "PROBE = [[" + FS::ToString(probe) + R"(]]
        local function note(name)
            local services = pcall(function() return AM:GetMusicVolumeRatio() end)
            local objects = pcall(function() return MouseWrapper:GetName() end)
            local file = io.open(PROBE, "a")
            file:write(name, " ", tostring(services), " ", tostring(objects), "\n")
            file:close()
        end
        do
            local dropped = newproxy(true)
            getmetatable(dropped).__gc = function() note("dropped") end
        end
        kept = newproxy(true)
        getmetatable(kept).__gc = function() note("kept") end
    )");
    Destroy();
    // The unreferenced one goes in the full collection before the object manager; the one
    // still referenced when the script state closes finds the audio manager and the objects
    // gone, and none of this calls into the application object any more.
    EXPECT_EQ(FS::ReadFileToString(probe), "dropped true true\nkept false false\n");
    // Shutdown writes the layout to the settings file; this run stayed full screen with no
    // aspect-ratio correction.
    const boost::property_tree::ptree settings = ReadSettings();
    EXPECT_EQ(settings.get<int>("Layout.Fullscreen"), 1);
    EXPECT_EQ(settings.get<int>("Layout.AspectRatioCorrection"), 0);
    // Shutdown also clears the global movie clip manager and the renderer's listener.
    EXPECT_EQ(GetMovieClipManager(), nullptr);
    EXPECT_EQ(NRE_GetListener(), nullptr);
}

// An object a script owns, which notes at its end which of the engine's services still stand.
struct SShutdownProbe {
    ~SShutdownProbe()
    {
        // Collects, in the fixed order objects, audio, movies, the names of the services that
        // still exist, separated by single blanks; the text is empty when none of them stands.
        std::string standing;
        for (const auto& [name, stands] : {std::pair{"objects", GetEngineServices().GetObjectManager() != nullptr},
                                           std::pair{"audio", CAudioManager::GetInstance() != nullptr},
                                           std::pair{"movies", GetMovieClipManager() != nullptr}})
            if (stands)
                standing += std::string(standing.empty() ? "" : " ") + name;
        ends.push_back(standing);
    }
    // One list shared by every probe; the test clears it just before Destroy so that only the ends
    // caused by shutdown are counted.
    static inline std::vector<std::string> ends;
};

// The scripts end first: what they own goes, wherever they keep it, while every service it
// may use still stands.
TEST_F(EngineStartup, ShutdownEndsWhatTheScriptsOwnWhileEveryServiceStands)
{
    ZAV::Test::CTestableEngine& engine = Started();
    // Binds SShutdownProbe with a default constructor, so ShutdownProbe() in a script makes an
    // instance that the script owns.
    Lua::CClass<SShutdownProbe>(engine.L(), "ShutdownProbe").Constructor<>();
    // One probe is held by a global and one by a field of the application object, two different
    // places a script may keep what it owns.
    ZAV::Test::RunScript(engine.L(), R"(
        kept = ShutdownProbe()
        GetScriptApplicationManager().probe = ShutdownProbe()
    )");
    SShutdownProbe::ends.clear();
    Destroy();
    // Both probes ended, and each saw all three services still present.
    EXPECT_EQ(SShutdownProbe::ends, std::vector<std::string>(2, "objects audio movies"));
}

TEST_F(EngineStartup, AWindowedRunIsRememberedForTheNextStart)
{
    ZAV::Test::CTestableEngine& engine = Started();
    // Leaving full screen may be refused when the window does not fit the display's work area, so
    // the test skips in that case.
    engine.GetGameManager()->SetFullscreen(false);
    if (engine.IsFullscreen())
        GTEST_SKIP() << "the work area of this display is too small for the window";
    Destroy();
    // Shutdown records the windowed run in the settings file.
    EXPECT_EQ(ReadSettings().get<int>("Layout.Fullscreen"), 0);
}

TEST_F(EngineStartup, MessagesGoToANativeBoxUntilTheEngineHasStartedThenToTheGame)
{
    // Non-interactive for the whole test, so the message before the start is written to the log as
    // "title - application name: text" instead of waiting for a box.
    ZAV::Test::CEnvironmentOverride nonInteractive("ZAV_NONINTERACTIVE", std::string("1"));
    ZAV::Test::CTestableEngine& engine = Construct();
    engine.DisplayMessage("Before the start", "WARNING");
    EXPECT_THAT(LogText(), HasSubstr("WARNING - Harbour Lights: Before the start"));
    ASSERT_TRUE(engine.Start());
    // Once the engine has started, the message goes to the script's DisplayMessage, which records
    // the call, and nothing is logged.
    engine.DisplayMessage("After the start", "WARNING");
    EXPECT_THAT(Calls(), testing::EndsWith("StartApplication,DisplayMessage"));
    EXPECT_THAT(LogText(), Not(HasSubstr("After the start")));
}

TEST_F(EngineStartup, AWindowLargerThanTheWorkAreaIsForcedIntoFullScreenWithoutWaiting)
{
    // This project string supplies the warning text shown when the engine forces full screen.
    WriteProjectStrings("FORCING_FULLSCREEN=Too big for this desktop\n");
    ZAV::Test::CTestableEngine& engine = Construct();
    Platform().System_SetStateBool(nreBoolState::Windowed, true);
    // A window 1 << 20 pixels wide cannot fit any work area, so CheckWindowedMode switches to full
    // screen at once.
    engine.SetWindowWidth(1 << 20);
    {
        // Were this message a box, nobody would answer it and the test would never end.
        ZAV::Test::CEnvironmentOverride interactive("ZAV_NONINTERACTIVE", std::string("0"));
        engine.CheckWindowedMode();
    }
    EXPECT_TRUE(engine.IsFullscreen());
    EXPECT_THAT(LogText(), HasSubstr("Warning! - Harbour Lights: Too big for this desktop"));

    // Back to a window is refused while it does not fit, from full screen only.
    ZAV::Test::CEnvironmentOverride nonInteractive("ZAV_NONINTERACTIVE", std::string("1"));
    // The toggle is tried while running. Leaving full screen for a window that does not fit is
    // refused and logged with the work area's size.
    engine.SetRunState(IEngineServices::kRunStateRunning);
    EXPECT_FALSE(engine.ToggleFullscreenRequestFunc());
    EXPECT_THAT(LogText(), HasSubstr("Warning: Cannot switch windowed. Work area: "));
    // Allowing the window anyway lets SetFullscreen(false) leave full screen, and a toggle from
    // that window is then accepted.
    engine.SetAllowWindowedAnyway(true);
    engine.SetFullscreen(false);
    EXPECT_FALSE(engine.IsFullscreen());
    EXPECT_TRUE(engine.ToggleFullscreenRequestFunc());
}

TEST(ProcessEntry, ArgumentsAreJoinedWithSingleBlanks)
{
    struct Case {
        std::vector<const char*> argv;
        std::string joined;
    };
    // Arguments after the program name are joined with one blank each: an empty argument leaves
    // two blanks in a row, "x y" keeps its own blank, and the program name alone gives "".
    const Case cases[] = {
        {{"zavgame"}, ""},
        {{"zavgame", "-Cheats_Enabled"}, "-Cheats_Enabled"},
        {{"zavgame", "-streaming", "", "x y"}, "-streaming  x y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinProgramArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.joined);
}

TEST_F(EngineStartup, TheApplicationIsAPublisherBuildUnlessBuiltWithTheConsole)
{
    // Supplies the process hooks CGameApp needs: the fixture's program folder and a crash-reporter
    // set-up that does nothing.
    SEngineProcess process;
    process.programFolder = [this] { return Program(); };
    process.setupCrashReporter = [](const FS::Path&, const std::string&) {};
    // The lowercase option alone is enough to enable cheats, as the last check shows.
    CGameApp app("-cheats_enabled", process);
    EXPECT_EQ(app.IsPublisherBuild(), !IsDeveloperConsoleBuild());
    // Resource ids are looked up by exact name, so "appicon" in lowercase finds nothing and gives
    // 0.
    EXPECT_EQ(app.GetResourceIdByName("CursorClosed"), 32648);
    EXPECT_EQ(app.GetResourceIdByName("AppIcon"), 101);
    EXPECT_EQ(app.GetResourceIdByName("appicon"), 0);
    EXPECT_TRUE(app.AreCheatsEnabled());
}

} // namespace
} // namespace ZAV
