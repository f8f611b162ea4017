#include "Engine/Engine.h"

#include "EngineFixture.h"
#include "Engine/Animation/Animation.h"
#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"
#include "core/nreQuad.h"
#include "support/ImageFixtures.h"
#include "support/ForkedChild.h"
#include "support/OwnProcess.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>

namespace ZAV {
namespace {

using ZAV::Test::GlobalText;
using ZAV::Test::RunScript;
using testing::HasSubstr;

// "ENGINE" as the game's scripts see it, over the engine's own script state.
class EngineMethods : public testing::Test, public ZAV::Test::CEngineFixture {
protected:
    EngineMethods()
    {
        WritePicture("pics/tile.png", 256, 256);
        Construct();
        Engine().MakeResourceManager();
        Engine().InitScripts();
    }
    void WritePicture(const std::string& path, int width, int height)
    {
        WriteProgramFile(path, ::ImageFixtures::AsString(::ImageFixtures::EncodeArgbPNG(
                                   width, height, std::vector<uint32_t>(width * height, 0xFF336699))));
    }
    lua_State* L() { return Engine().L(); }
    std::string Run(const std::string& chunk, const char* result = "result")
    {
        RunScript(L(), chunk);
        return GlobalText(L(), result);
    }
    // In a child without the engine: from nice value `start`, the engine built (its threads at
    // that value too), test mode switched on as often as asked, then off. What went wrong, ""
    // when nothing did.
    std::string TestModeFrom(int start, int switchesOn)
    {
        constexpr int kBelowNormalNice = 10;
        if (::setpriority(PRIO_PROCESS, 0, start) != 0)
            return "nice value " + std::to_string(start) + " not taken";
        Construct();
        Engine().MakeResourceManager();
        Engine().InitScripts();
        std::string report;
        for (int i = 0; i < switchesOn; ++i) {
            RunScript(L(), "ENGINE:SetTestMode(true, false)");
            const int lowered = ::getpriority(PRIO_PROCESS, 0);
            if (lowered != std::max(start, kBelowNormalNice))
                report += "in test mode at nice value " + std::to_string(lowered) + "; ";
        }
        RunScript(L(), "ENGINE:SetTestMode(false, false)");
        const int after = ::getpriority(PRIO_PROCESS, 0);
        const bool refusalLogged = LogText().find("Warning: Process priority not given back (nice value " +
                                                  std::to_string(start) + ")") != std::string::npos;
        // A refusal is told from a change by the process's own try to go back.
        const bool refused = after > start && ::setpriority(PRIO_PROCESS, 0, start) != 0;
        if (after != start && !refused)
            report += "ended at nice value " + std::to_string(after) + "; ";
        if (refusalLogged != refused)
            report += refused ? "the refusal was not logged" : "a refusal was logged";
        return report;
    }
};

TEST_F(EngineMethods, TheEngineIsTheScriptGlobalEngineWithTheClippersMethods)
{
    EXPECT_EQ(Run(R"(
        ENGINE:SetClippingRect(0, 0, 10, 10)
        ENGINE:SetFPS(-5)
        local fpsAfterNegative = ENGINE:GetFPS()
        ENGINE:SetFPS(30)
        result = table.concat({fpsAfterNegative, ENGINE:GetFPS(), ENGINE:GetUpdateCounterValue(),
                               tostring(ENGINE:IsDebugMode()), ENGINE:GetOperatingSystem(),
                               tostring(ENGINE:IsPublisherBuild()), ENGINE:GetLocalizationString(),
                               tostring(ENGINE:IsStreamingModeEnabled()), SCR_W, SCR_H}, " "))"),
              "0 30 0 false 0 true EN false 1366 768");
    EXPECT_TRUE(Engine().IsClippingSet());
    EXPECT_EQ(Engine().GetNRE()->System_GetStateInt(nreIntState::Fps), 30);
}

// A cap is a whole number of frames a second, 0 (no cap) to 1000, a negative number being 0;
// anything else is refused with one error line naming it, and the cap stays, on the platform too.
TEST_F(EngineMethods, TheFrameCapTakesWholeNumbersAndRefusesTheRestWithALine)
{
    struct SCase {
        const char* value;
        int cap;
        bool refused;
    };
    const SCase cases[] = {
        {"144", 144, false},   {"0.5", 144, true}, {"59.9", 144, true},   {"60", 60, false},
        {"1000.5", 60, true},  {"-0.5", 0, false}, {"1000", 1000, false}, {"1e-40", 1000, true},
        {"0 / 0", 1000, true}, {"30", 30, false},  {"30.25", 30, true},   {"1 / 0", 30, true},
    };
    for (const SCase& c : cases) {
        const std::size_t errorsBefore = ZAV::Test::ErrorLineCount(LogText());
        EXPECT_EQ(Run(std::string("ENGINE:SetFPS(") + c.value + ") result = ENGINE:GetFPS()"),
                  std::to_string(c.cap))
            << c.value;
        EXPECT_EQ(Engine().GetNRE()->System_GetStateInt(nreIntState::Fps), c.cap) << c.value;
        EXPECT_EQ(ZAV::Test::ErrorLineCount(LogText()) - errorsBefore, c.refused ? 1u : 0u) << c.value;
    }
    EXPECT_THAT(LogText(), HasSubstr("ENGINE - frame cap 0.5 is no whole number of frames a second; not taken."));
    EXPECT_THAT(LogText(), HasSubstr("ENGINE - frame cap 59.9 is no whole number of frames a second; not taken."));
}

TEST_F(EngineMethods, ConfigurationSwitchesReachScriptsButNeverTheDebugMode)
{
    Destroy();
    WriteConfig(R"({"is_portal_build": true, "is_survey_mode": true, "is_demo_mode": true, "is_ve": true,
                    "is_hide_ve_branding": true, "localization_string": "DE"})");
    Construct();
    Engine().InitScripts();
    EXPECT_EQ(Run(R"(result = table.concat({tostring(ENGINE:IsPortalBuild()), tostring(ENGINE:IsSurveyMode()),
                                            tostring(ENGINE:IsDemoMode()), tostring(ENGINE:IsVarnholtEdition()),
                                            tostring(ENGINE:IsHideVEBranding()), ENGINE:GetLocalizationString(),
                                            tostring(ENGINE:IsDebugMode()), ENGINE:GetOperatingSystem()}, " "))"),
              "true true true true true DE false 0");
}

// The application class decides about the console; scripts ask the engine object.
class CDeveloperEngine : public ZAV::Test::CTestableEngine {
public:
    using CTestableEngine::CTestableEngine;
    bool IsPublisherBuild() const override { return false; }
};

TEST(EngineApplicationClass, ScriptsHearTheApplicationClassesAnswerOnPublisherBuilds)
{
    ZAV::Test::CEngineFixture game;
    SEngineProcess process;
    process.programFolder = [&] { return game.Program(); };
    process.setupCrashReporter = [](const FS::Path&, const std::string&) {};
    CDeveloperEngine engine("", process);
    engine.InitScripts();
    RunScript(engine.L(), "result = tostring(ENGINE:IsPublisherBuild())");
    EXPECT_EQ(GlobalText(engine.L(), "result"), "false");
}

TEST_F(EngineMethods, KeyQueriesOutsideTheKeyRangeAreNeverPressed)
{
    for (const char* key : {"-1", "256", "100000", "-2147483648"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Run(std::string("result = tostring(ENGINE:IsKeyPressedDown(") + key +
                      ")) .. tostring(ENGINE:IsKeyDown(" + key + ")) .. tostring(ENGINE:IsKeyUp(" + key + "))"),
                  "falsefalsefalse");
    }
}

TEST_F(EngineMethods, TestModeSwitchesTheTextureTestOnlyWhenAsked)
{
    struct Step {
        const char* call;
        bool testMode;
        bool textureTestMode;
    };
    const Step steps[] = {
        {"ENGINE:SetTestMode(true, true)", true, true},
        {"ENGINE:SetTestMode(true, false)", true, true},
        {"ENGINE:SetTestMode(false, false)", false, true},
        {"ENGINE:SetTestMode(false, true)", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.call);
        RunScript(L(), step.call);
        EXPECT_EQ(Engine().IsTestMode(), step.testMode);
        EXPECT_EQ(Engine().IsTextureTestMode(), step.textureTestMode);
        EXPECT_EQ(Engine().GetNRE()->System_GetStateBool(nreBoolState::DontSuspend), step.testMode);
    }
}

// Test mode lowers the priority, never raises it, and at its end gives back the priority it
// found, however often it was switched on: a game its player started with `nice` keeps that
// priority. Going back up needs a privilege; where the process lacks it, the priority stays low
// and the refusal is logged. Each start is a child of its own that takes its nice value first
// and then builds the engine, so the test program keeps its priority.
TEST_F(EngineMethods, TestModeLowersThePriorityAndGivesBackThePriorityItFound)
{
    // Forked from a process of its own, without the engine: another case's threads, or the audio
    // library's of the engine, could hold a lock at a fork that the child would wait for forever.
    ZAV_RUN_IN_OWN_PROCESS();
    Destroy();
    const int own = ::getpriority(PRIO_PROCESS, 0);
    struct Case {
        int start; // at or below the program's own priority, which a child may always take
        int switchesOn;
    };
    const Case cases[] = {
        {own, 1}, {std::max(own, 5), 1}, {std::max(own, 5), 2}, {std::max(own, 15), 1}, {std::max(own, 5), 0},
    };
    for (const Case& c : cases) {
        const std::string report = ZAV::Test::RunInChild([&] { return TestModeFrom(c.start, c.switchesOn); });
        EXPECT_EQ(report, "") << "started at nice " << c.start << ", test mode switched on " << c.switchesOn
                              << " times";
    }
}

TEST_F(EngineMethods, StreamingSettingsAreNilOutsideStreamingMode)
{
    EXPECT_EQ(Run("result = tostring(ENGINE:GetStreamingModeSettings())"), "nil");
    Destroy();
    WriteProgramFile("streaming_config.xml.model",
                     "<StreamingServiceConfiguration><SplashScreens><Screen>first</Screen>"
                     "<Screen>second</Screen></SplashScreens></StreamingServiceConfiguration>");
    Construct("-streaming");
    Engine().InitScripts();
    EXPECT_EQ(Run(R"(
        local s = ENGINE:GetStreamingModeSettings()
        local switches = {}
        for _, key in ipairs({"optionsMenuButtonEnabled", "musicVolumeEnabled", "ambientVolumeEnabled",
                              "soundVolumeEnabled", "voiceVolumeEnabled", "useCustomCursorEnabled",
                              "fullscreenEnabled", "aspectRatioEnabled", "externalLinksEnabled",
                              "forceCustomCursor"}) do
            switches[#switches + 1] = tostring(s[key])
        end
        result = table.concat(switches, " ") .. " " .. #s.splashScreens .. " " .. tostring(s.splashScreens[2]))"),
              "true true true true true true true true true false 2 second");
}

TEST_F(EngineMethods, ATiledBackgroundRepeatsThePatternAtItsOwnSize)
{
    RunScript(L(), R"(
        pattern = CreateAnimationByPathStr("pics/tile.png")
        ENGINE:SetBackgroundPattern(pattern, true))");
    const nreQuad* quad = Engine().GetBackgroundQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_FLOAT_EQ(quad->v[2].tx, 5.3359375f);
    EXPECT_FLOAT_EQ(quad->v[2].ty, 3.0f);
    const float expected[4][4] = {{0, 0, 0, 0},
                                  {1366, 0, 5.3359375f, 0},
                                  {1366, 768, 5.3359375f, 3},
                                  {0, 768, 0, 3}};
    for (int index = 0; index < 4; ++index) {
        EXPECT_FLOAT_EQ(quad->v[index].x, expected[index][0]);
        EXPECT_FLOAT_EQ(quad->v[index].y, expected[index][1]);
        EXPECT_FLOAT_EQ(quad->v[index].tx, expected[index][2]);
        EXPECT_FLOAT_EQ(quad->v[index].ty, expected[index][3]);
    }
    EXPECT_NE(quad->tex, nullptr);

    // The same pattern again changes nothing; another one replaces it and the old one is gone.
    RunScript(L(), "ENGINE:SetBackgroundPattern(pattern, false)");
    EXPECT_FLOAT_EQ(Engine().GetBackgroundQuad()->v[2].tx, 5.3359375f);
    RunScript(L(), R"(
        stretched = CreateAnimationByPathStr("pics/tile.png")
        ENGINE:SetBackgroundPattern(stretched, false)
        ok, message = pcall(pattern.GetWidth, pattern))");
    EXPECT_EQ(GlobalText(L(), "ok"), "false");
    EXPECT_FLOAT_EQ(Engine().GetBackgroundQuad()->v[2].tx, 1.0f);
    EXPECT_FLOAT_EQ(Engine().GetBackgroundQuad()->v[2].x, 1366.0f);

    RunScript(L(), "ENGINE:SetBackgroundPattern(nil, false)");
    EXPECT_EQ(Engine().GetBackgroundQuad(), nullptr);
    EXPECT_EQ(Run("result = tostring(pcall(stretched.GetWidth, stretched))"), "false");
}

TEST_F(EngineMethods, APatternWithoutSizeIsRefusedAndStaysTheScripts)
{
    RunScript(L(), R"(
        flat = CreateAnimationStr("pics/tile.png", 0, 0, 0, 10, 1, 1)
        ENGINE:SetBackgroundPattern(flat, true)
        width = flat:GetWidth())");
    EXPECT_EQ(Engine().GetBackgroundPattern(), nullptr);
    EXPECT_EQ(GlobalText(L(), "width"), "0");
    EXPECT_THAT(LogText(), HasSubstr("background pattern has no size"));
    // Still the script's to delete: the engine never took it.
    RunScript(L(), "DeleteAnimation(flat)");
}

// The adopted pattern is the engine's like any other taken picture: a script's delete and a
// second taker are refused, naming the engine as the owner.
TEST_F(EngineMethods, TheAdoptedPatternCannotBeDeletedNorTakenAgainByAScript)
{
    RunScript(L(), R"(
        pattern = CreateAnimationByPathStr("pics/tile.png")
        ENGINE:SetBackgroundPattern(pattern, false)
        ok, message = pcall(DeleteAnimation, pattern)
        again, refusal = pcall(ScriptCreateAELayer, pattern, "layer")
        width = pattern:GetWidth())");
    EXPECT_EQ(GlobalText(L(), "ok"), "false");
    EXPECT_THAT(GlobalText(L(), "message"), HasSubstr("belongs to CEngine:SetBackgroundPattern"));
    EXPECT_EQ(GlobalText(L(), "again"), "false");
    EXPECT_THAT(GlobalText(L(), "refusal"), HasSubstr("belongs to CEngine:SetBackgroundPattern already"));
    EXPECT_EQ(GlobalText(L(), "width"), "256");
    EXPECT_NE(Engine().GetBackgroundPattern(), nullptr);
    // The engine goes deleting the pattern once (the sanitizer build checks).
    Destroy();
}

TEST_F(EngineMethods, TheExitRequestAndTheApplicationsExitQuestion)
{
    RunScript(L(), R"(
        asked = 0
        App = {}
        function App:AppShouldExit() asked = asked + 1 end
        function App:OnUpdate(dt) end
        result = tostring(ENGINE:ShouldExit()))");
    Engine().SetScriptApplicationManager(Lua::Global(L(), "App"));
    // While starting, nothing reaches the scripts.
    EXPECT_EQ(GlobalText(L(), "asked"), "0");
    Engine().SetRunState(IEngineServices::kRunStateRunning);
    EXPECT_EQ(Run("result = tostring(ENGINE:ShouldExit()) .. ' ' .. asked"), "false 1");
    EXPECT_FALSE(Engine().IsExitRequested());
    RunScript(L(), "ENGINE:Exit()");
    EXPECT_TRUE(Engine().IsExitRequested());
    EXPECT_TRUE(Engine().FrameFunc());
}

TEST_F(EngineMethods, FlagsKeptForScripts)
{
    EXPECT_EQ(Run(R"(
        ENGINE:SetAppFullyInitialized(true)
        ENGINE:SetSameZRenderLayotReorderEnabled(true)
        ENGINE:SetDeltaTimeRatio(0.5)
        ENGINE:SetMouseMoveBlocked(true)
        ENGINE:UseTextureCache(false)
        result = table.concat({tostring(ENGINE:IsAppFullyInitialized()), tostring(ENGINE:IsSameZRenderLayotReorderEnabled()),
                               ENGINE:GetDeltaTimeRatio(), tostring(ENGINE:IsMouseMoveBlocked()),
                               tostring(ENGINE:IsTextureCacheUsed()), tostring(ENGINE:IsAudioDevicePresent()),
                               tostring(ENGINE:GetShaderManager() ~= nil)}, " "))"),
              "true true 0.5 true false false true");
    EXPECT_TRUE(Engine().IsSameZRenderReorderEnabled());
    EXPECT_TRUE(GetAudioEngineLink().IsAppFullyInitialized());
}

TEST_F(EngineMethods, TheMousePositionIsTheOneTheObjectsSet)
{
    GetEngineServices().SetMousePosition(12.5f, 40.0f);
    EXPECT_EQ(Run("local p = ENGINE:GetMousePosition() result = p.x .. ',' .. p.y"), "12.5,40");
}

TEST_F(EngineMethods, DelayedScriptTextRunsOnceWhenItsTimeHasCome)
{
    RunScript(L(), "count = 0");
    Engine().RunScriptDelayed(0.5f, "count = count + 1");
    Engine().RunScriptDelayed(0.5f, "error('reported and ignored')");
    Engine().GetTimer()->Update(0.25f);
    Engine().GetTimer()->Update(0.25f);
    Engine().GetTimer()->Update(0.25f);
    Engine().GetTimer()->Update(1.0f);
    EXPECT_EQ(GlobalText(L(), "count"), "1");
    EXPECT_THAT(LogText(), HasSubstr("reported and ignored"));
    Engine().RunScriptDelayed(0.1f, "count = 100");
    Engine().ClearTimers();
    Engine().GetTimer()->Update(1.0f);
    EXPECT_EQ(GlobalText(L(), "count"), "1");
}

TEST_F(EngineMethods, FontsAreSetUpThroughTheResourceManager)
{
    RunScript(L(), R"(ENGINE:InitFont("fonts/missing.fnt", 2, 1, 0, "FF00FF00"))");
    EXPECT_THAT(LogText(), HasSubstr("fonts/missing.fnt"));
}

} // namespace
} // namespace ZAV
