/*
 * Runs a started engine with a quiet game script and checks, from Lua, which values the time,
 * duration, speed and delay setters accept. The table of subjects in kSubjects gives each setter a
 * maker, a setter and a getter. Subjects with a run also get a check that the run has ended, and
 * speed-like ones a way to resume. Global helper functions let C++ drive each subject by its
 * index. For every value, the tests make the subject afresh and compare the error-line count and
 * the read-back value against the expected letter. They then step frames of 0.1 s to show that any
 * run still ends.
 */
#include "EngineFixture.h"

#include "MovieFixtures.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using ZAV::Test::GlobalText;
using ZAV::Test::RunScript;

// Every setter of a time, duration, speed or delay a script reaches, each made afresh with a
// value of its own and then given each of the values below. "expect" says per value, in order,
// whether it is refused (R: one error line, the old value kept), accepted (A), or accepted as a
// speed that holds the run (H: the run stands still until its speed comes back). Where the
// subject has a run, an accepted value must still let it end: `ended` answers whether it has.
constexpr const char* kSubjects = R"(
-- Made at run time: the compiler would fold -0 and 0 into one constant.
local zero, huge = 0, math.huge
values = {-1e30, -1e6, -1, -zero, zero, 1e30, zero / zero, huge, -huge}
subjects = {}
local function Subject(subject) subjects[#subjects + 1] = subject end

local function Moving()
    local box = CreateObject("box", nil)
    local effector = box:CreateEffector()
    effector:SetName("move")
    effector:AddKey(0, 0, 0)
    effector:AddKey(0, 1, 10)
    effector:Play()
    return {box = box, effector = effector}
end
local function MoveEnded(s) return not s.box:IsEffectorExists("move") end

function OnCompositionEnd() compositionEnded = true end
local function Playing()
    compositionEnded = false
    local box = CreateObject("holder", nil)
    local composition = CreateAEComposition()
    composition:SetName("comp")
    composition:AttachTo(box)
    composition:SetDuration(1)
    composition:SetDestroysOnEnd(false)
    composition:AddEndAction("OnCompositionEnd")
    composition:Play()
    return {composition = composition}
end
local function CompositionEnded() return compositionEnded end

Subject{name = "effector SetCurrentTime", expect = "RRAAARRRR", make = Moving, ended = MoveEnded,
        set = function(s, v) s.effector:SetCurrentTime(v) end, get = function(s) return s.effector:GetCurrentTime() end}
Subject{name = "effector SetSpeed", expect = "RRRHHRRRR", make = Moving, ended = MoveEnded,
        set = function(s, v) s.effector:SetSpeed(v) end, get = function(s) return s.effector:GetSpeed() end,
        resume = function(s) s.effector:SetSpeed(1) end}
Subject{name = "effector AddKey", expect = "RRAAARRRR", make = Moving, ended = MoveEnded,
        set = function(s, v) s.effector:AddKey(1, v, 5) end, get = function(s) return s.effector:GetTotalTime() end}
Subject{name = "effector path start time", expect = "RRAAARRRR", make = Moving, ended = MoveEnded,
        set = function(s, v) s.effector:AddInterpolatedPositionKeys(Vector(0, 0), Vector(1, 1), Vector(2, 2),
                                                                     Vector(3, 3), 4, 1, v) end,
        get = function(s) return s.effector:GetTotalTime() end}
Subject{name = "composition SetDuration", expect = "RRRAARRRR", make = Playing, ended = CompositionEnded,
        set = function(s, v) s.composition:SetDuration(v) end, get = function(s) return s.composition:GetDuration() end}
Subject{name = "composition PlayFrom", expect = "RRAAARRRR", make = Playing, ended = CompositionEnded,
        set = function(s, v) s.composition:PlayFrom(v) end, get = function(s) return s.composition:GetCurrentTime() end}
Subject{name = "composition Rewind", expect = "RRAAARRRR", make = Playing, ended = CompositionEnded,
        set = function(s, v) s.composition:Rewind(v) end, get = function(s) return s.composition:GetCurrentTime() end}
Subject{name = "composition SetSpeed", expect = "RRRHHRRRR", make = Playing, ended = CompositionEnded,
        set = function(s, v) s.composition:SetSpeed(v) end, get = function(s) return s.composition:GetSpeed() end,
        resume = function(s) s.composition:SetSpeed(1) end}
Subject{name = "ENGINE SetDeltaTimeRatio", expect = "RRRHHRRRR", make = Moving, ended = MoveEnded,
        set = function(s, v) ENGINE:SetDeltaTimeRatio(v) end, get = function(s) return ENGINE:GetDeltaTimeRatio() end,
        resume = function(s) ENGINE:SetDeltaTimeRatio(1) end}
Subject{name = "ENGINE SetFPS", expect = "AAAAARRRA",
        make = function() ENGINE:SetFPS(30) return {} end,
        set = function(s, v) ENGINE:SetFPS(v) end, get = function(s) return ENGINE:GetFPS() end}

local function Movie()
    local movie = CreateMovieObject("movies/bars.ogv", "", false)
    movie:SetVideoSpeed(2)
    movie:SetSoundDelay(0.5)
    movie:SetSoundFadeInDuration(0.5)
    movie:SetCurrentTime(0.5)
    return {movie = movie}
end
Subject{name = "movie SetCurrentTime", expect = "RRAAARRRR", make = Movie,
        set = function(s, v) s.movie:SetCurrentTime(v) end, get = function(s) return s.movie:GetCurrentTime() end}
Subject{name = "movie SetVideoSpeed", expect = "RRRAARRRR", make = Movie,
        set = function(s, v) s.movie:SetVideoSpeed(v) end, get = function(s) return s.movie:GetVideoSpeed() end}
Subject{name = "movie SetSoundDelay", expect = "RRAAARRRR", make = Movie,
        set = function(s, v) s.movie:SetSoundDelay(v) end, get = function(s) return s.movie:GetSoundDelay() end}
Subject{name = "movie SetSoundFadeInDuration", expect = "RRRAARRRR", make = Movie,
        set = function(s, v) s.movie:SetSoundFadeInDuration(v) end,
        get = function(s) return s.movie:GetSoundFadeInDuration() end}

Subject{name = "AM SetMusicFadeRate", expect = "RRRAARRRR",
        make = function() AM:SetMusicFadeRate(0.3) return {} end,
        set = function(s, v) AM:SetMusicFadeRate(v) end, get = function(s) return AM:GetMusicFadeRate() end}
Subject{name = "AM SetVoiceSoundFadeRate", expect = "RRRAARRRR",
        make = function() AM:SetVoiceSoundFadeRate(0.3) return {} end,
        set = function(s, v) AM:SetVoiceSoundFadeRate(v) end, get = function(s) return AM:GetVoiceSoundFadeRate() end}

Subject{name = "credits SetSpeed", expect = "RRRAARRRR",
        make = function() local roll = CreateCreditsObject() roll:SetSpeed(80) return {roll = roll} end,
        set = function(s, v) s.roll:SetSpeed(v) end, get = function(s) return "not read by scripts" end}
Subject{name = "button SetPressedStateDuration", expect = "RRRAARRRR",
        make = function()
            local button = CreateButton(nil, nil, nil, "button", nil)
            button:SetPressedStateDuration(0.25)
            return {button = button}
        end,
        set = function(s, v) s.button:SetPressedStateDuration(v) end,
        get = function(s) return s.button:GetPressedStateDuration() end}
Subject{name = "progress bar SetProgressSpeed", expect = "RRRAARRRR",
        make = function() local bar = CreateProgressBar(true) bar:SetProgressSpeed(2) return {bar = bar} end,
        set = function(s, v) s.bar:SetProgressSpeed(v) end, get = function(s) return s.bar:GetProgressSpeed() end}
Subject{name = "screen SetFadeSpeedMultiplier", expect = "RRRAARRRR",
        make = function()
            local screen = CreateScriptedScreen("LQuietScreen", "screens/quiet.lua")
            screen:SetFadeSpeedMultiplier(3)
            return {screen = screen}
        end,
        set = function(s, v) s.screen:SetFadeSpeedMultiplier(v) end,
        get = function(s) return s.screen:GetFadeSpeedMultiplier() end}
Subject{name = "text SetTooltipInfo", expect = "RRRRRRRRR",
        make = function() return {text = CreateTextObject("fonts/none.fnt", "tip")} end,
        set = function(s, v) s.text:SetTooltipInfo(0, 0, 0, 0, v) end, get = function(s) return "not read by scripts" end}
Subject{name = "cursor SetCustomCursor", expect = "RRRAARRRR",
        make = function() CursorManager:SetCustomCursor("", 0) return {} end,
        set = function(s, v) CursorManager:SetCustomCursor("CursorHand", v) end,
        get = function(s) return CursorManager:GetCurrentCursorName() end}

function Make(index) subject = subjects[index].make() end
function Set(index, value) subjects[index].set(subject, values[value]) end
function Get(index) return tostring(subjects[index].get(subject)) end
function Ended(index) return subjects[index].ended(subject) end
function Resume(index) subjects[index].resume(subject) end
function HasRun(index) return subjects[index].ended ~= nil end
)";

// Builds and runs the engine for each test, with the files the subjects load: the game script, an
// empty shader list, an empty screen script and an encoded movie clip.
class RunRangesScript : public testing::Test, public ZAV::Test::CEngineFixture {
protected:
    RunRangesScript()
    {
        WriteProgramFile("assets/Scripts/ApplicationManager.lua", ZAV::Test::kQuietGameScript);
        WriteProgramFile("assets/Shaders/ShadersConfig.json", R"({"shaders_folder_paths": []})");
        WriteProgramFile("screens/quiet.lua", "");
        const std::vector<std::uint8_t> clip = MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip());
        WriteProgramFile("movies/bars.ogv", std::string(clip.begin(), clip.end()));
        Platform().initiates_ = true;
        ZAV::Test::CTestableEngine& engine = Construct();
        EXPECT_TRUE(engine.Start());
        engine.Run();
        // The test's window is never in front; the game runs on behind others.
        engine.SetDontSuspend(true);
        // The subject table is loaded only after Start and Run, once the engine is running.
        RunScript(L(), kSubjects);
    }
    lua_State* L() { return Engine().L(); }
    // Evaluates a Lua expression by assigning it to the global answer and reading that global back
    // as text.
    std::string Text(const std::string& expression)
    {
        RunScript(L(), "answer = " + expression);
        return GlobalText(L(), "answer");
    }
    // Counts the error lines in the whole log so far; callers compare the count before and after a
    // single call.
    std::size_t Errors() { return ZAV::Test::ErrorLineCount(LogText()); }
    // Frames of a tenth of a second until the subject's run has ended, for at most the frames
    // given (the longest run of the table lasts two seconds).
    bool RunsToItsEnd(int index, int frames = 30)
    {
        // Frames run at a fixed delta of 0.1 s, and the delta is restored to 0 afterwards.
        Platform().delta_ = 0.1f;
        // Stops as soon as Ended reports true; the default limit of 30 frames covers 3 s.
        for (int frame = 0; frame < frames && Text("Ended(" + std::to_string(index) + ")") != "true"; ++frame)
            Engine().FrameFunc();
        Platform().delta_ = 0.0f;
        return Text("Ended(" + std::to_string(index) + ")") == "true";
    }

    // Selects OpenAL Soft's null driver for the fixture's lifetime, so no sound device is needed.
    ZAV::Test::CEnvironmentOverride silentAudio_{"ALSOFT_DRIVERS", std::string("null")};
};

TEST_F(RunRangesScript, EverySetterRefusesTheNumbersThatWouldKeepItsRunFromEndingAndKeepsItsValue)
{
    // The nine values as Lua's tostring prints them; 0/0 may print as -nan, which is also
    // accepted.
    const std::vector<std::string> valueNames = {"-1e+30", "-1000000", "-1",  "-0",  "0",
                                                 "1e+30",  "nan",      "inf", "-inf"};
    const int subjects = std::stoi(Text("#subjects"));
    ASSERT_GT(subjects, 0);
    // First confirms that the table really holds the nine named values, with -0 kept apart from 0.
    for (std::size_t value = 0; value < valueNames.size(); ++value) {
        const std::string text = Text("tostring(values[" + std::to_string(value + 1) + "])");
        EXPECT_TRUE(text == valueNames[value] || (valueNames[value] == "nan" && text == "-nan")) << text;
    }
    for (int index = 1; index <= subjects; ++index) {
        const std::string at = std::to_string(index);
        const std::string name = Text("subjects[" + at + "].name");
        const std::string expect = Text("subjects[" + at + "].expect");
        // Each expect string needs one letter per value, so a string of the wrong length fails
        // before any value is tried.
        ASSERT_EQ(expect.size(), valueNames.size()) << name;
        for (std::size_t value = 0; value < valueNames.size(); ++value) {
            SCOPED_TRACE(name + " (" + valueNames[value] + ")");
            // Every value starts from a freshly made subject, so no earlier value can leave the
            // setter changed.
            RunScript(L(), "Make(" + at + ")");
            const std::string before = Text("Get(" + at + ")");
            const std::size_t errors = Errors();
            RunScript(L(), "Set(" + at + ", " + std::to_string(value + 1) + ")");
            const char outcome = expect[value];
            // R must add exactly one error line, say the value is outside its range, and leave the
            // getter's text unchanged. A and H must add no error line.
            if (outcome == 'R') {
                EXPECT_EQ(Errors(), errors + 1) << LogText();
                EXPECT_TRUE(LogText().find(" is outside ") != std::string::npos);
                EXPECT_EQ(Text("Get(" + at + ")"), before);
            } else {
                EXPECT_EQ(Errors(), errors) << LogText();
            }
            // Subjects without an ended function stop here; the rest must still reach their end.
            if (Text("HasRun(" + at + ")") != "true")
                continue;
            if (outcome == 'H') {
                // H: five frames (0.5 s) must not end the run. Resume then sets the speed or ratio
                // back to 1.
                EXPECT_FALSE(RunsToItsEnd(index, 5));
                RunScript(L(), "Resume(" + at + ")");
            }
            // A refused value kept the old one, so the run must end in that case too.
            EXPECT_TRUE(RunsToItsEnd(index));
            // Restored after every value, because the ENGINE subject changes the delta ratio and
            // later runs would run at that ratio.
            RunScript(L(), "ENGINE:SetDeltaTimeRatio(1)");
        }
    }
}

// A positive number too small for a float (1e-310, 1e-46) is no speed of 0: a speed that would
// hold a run is refused like any other below 0.001, as is one just below 0; and a number just
// beyond its bound is written with the digits that tell it from the bound.
TEST_F(RunRangesScript, NumbersTooNearZeroForAFloatAreNoHoldAndTheLineTellsANumberFromItsBound)
{
    // As floats, 1e-310 and 1e-46 round to 0 and -1e-310 rounds to -0, all of them holding speeds,
    // yet each must be refused.
    RunScript(L(), "nearZero = {1e-310, 1e-46, -1e-310}");
    const std::vector<std::string> holders = {
        "effector SetSpeed",   "composition SetSpeed",          "ENGINE SetDeltaTimeRatio",
        "movie SetVideoSpeed", "progress bar SetProgressSpeed", "screen SetFadeSpeedMultiplier",
        "credits SetSpeed",
    };
    for (const std::string& name : holders) {
        // Looks the subject up by name, so its place in the table does not matter; an index of 0
        // means the name was not found.
        RunScript(L(),
                  "index = 0 for i, s in ipairs(subjects) do if s.name == '" + name + "' then index = i end end");
        const std::string at = GlobalText(L(), "index");
        ASSERT_NE(at, "0") << name;
        for (int value = 1; value <= 3; ++value) {
            SCOPED_TRACE(name + " (" + Text("tostring(nearZero[" + std::to_string(value) + "])") + ")");
            RunScript(L(), "Make(" + at + ")");
            const std::string before = Text("Get(" + at + ")");
            const std::size_t errors = Errors();
            // The subject's setter is called directly, because Set takes an index into values
            // rather than a number.
            RunScript(L(), "subjects[" + at + "].set(subject, nearZero[" + std::to_string(value) + "])");
            EXPECT_EQ(Errors(), errors + 1) << LogText();
            EXPECT_EQ(Text("Get(" + at + ")"), before);
        }
    }
    RunScript(L(), "ENGINE:SetDeltaTimeRatio(1)");
    // Subject 1 is effector SetCurrentTime, whose bound is ±10000; 10000.001 must appear with all
    // its decimals so it reads differently from the bound.
    RunScript(L(), "Make(1) subject.effector:SetCurrentTime(10000.001)");
    EXPECT_NE(LogText().find("time 10000.001 is outside -10000 to 10000; not taken."), std::string::npos)
        << LogText();
}

} // namespace
} // namespace ZAV
