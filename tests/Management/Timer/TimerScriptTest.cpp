/*
 * Tests the script bindings of CExecutionTimer and CTimer in a CScriptManager's state. The fixture
 * registers both classes before any script runs and sends console lines to console_ until it is
 * destroyed. Garbage collection of a script-made timer runs its destructor report. A pattern the
 * constructor refuses becomes a script error. Scripts can clear a CTimer they are given but cannot
 * create one.
 */
#include "Management/Timer/ExecutionTimer.h"
#include "Management/Timer/ExecutionTimerScript.h"
#include "Management/Timer/Timer.h"
#include "Management/Timer/TimerScript.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZAV {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using Test::CLogCapture;
using Test::GlobalText;
using Test::LogLines;
using Test::RunScript;

class TimerScriptTest : public testing::Test {
protected:
    TimerScriptTest()
    {
        RegisterExecutionTimerScript(scripts_.GetState());
        RegisterTimerScript(scripts_.GetState());
        CExecutionTimer::SetConsoleLineWriter([this](const std::string& line) { console_.push_back(line); });
    }
    ~TimerScriptTest() override { CExecutionTimer::SetConsoleLineWriter(nullptr); }

    // Declared first, so the log capture is built before scripts_ and outlives it.
    CLogCapture log_;
    CScriptManager scripts_;
    std::vector<std::string> console_;
};

TEST_F(TimerScriptTest, ScriptExecutionTimerReportsWhenCollectedUnlessStopped)
{
    // Only "checked" reports during the run. "reported" waits for collection, "stopped" is
    // silenced, and "unreached" has a threshold of a million seconds.
    RunScript(scripts_.GetState(), R"(
        local reported = CExecutionTimer(0, "collected after %1%")
        local stopped = CExecutionTimer(0, "never %1%")
        stopped:StopTimer()
        local checked = CExecutionTimer(0)
        checked:CheckAndStop()
        local unreached = CExecutionTimer(1000000)
        unreached:CheckNow()
        elapsed = checked:GetElapsedTime() >= 0)");
    EXPECT_EQ(GlobalText(scripts_.GetState(), "elapsed"), "true");
    EXPECT_THAT(console_, ElementsAre(MatchesRegex("Execution takes: [0-9.e+-]+ sec\\.")));
    // Collection destroys "reported", which has not been stopped, so its destructor adds the
    // second line.
    scripts_.CollectGarbage();
    EXPECT_THAT(console_, ElementsAre(MatchesRegex("Execution takes: .*"), MatchesRegex("collected after .*")));
}

TEST_F(TimerScriptTest, ScriptExecutionTimerWithABadPatternIsAScriptError)
{
    // The constructor's invalid_argument surfaces as a script error: "timer" stays nil and the log
    // carries the message.
    scripts_.RunString(R"(timer = CExecutionTimer(0, "no placeholder"))");
    EXPECT_EQ(GlobalText(scripts_.GetState(), "timer"), "nil");
    EXPECT_THAT(LogLines(log_.Text()).front(), HasSubstr("an execution timer pattern must hold %1%"));
    EXPECT_THAT(console_, IsEmpty());
}

TEST_F(TimerScriptTest, ScriptsClearATimerListTheEngineHandsThem)
{
    CTimer timer;
    int runs = 0;
    timer.AddCallback([&] { ++runs; }, 0.0f, 0.0f);
    // This update moves the delay-0 callback into the list, so it would run on the next one unless
    // the script clears it.
    timer.Update(0.1f);
    Lua::SetGlobal(scripts_.GetState(), "timer", &timer);
    // pcall returning false shows that scripts cannot construct CTimer.
    RunScript(scripts_.GetState(), "timer:Clear() constructible = pcall(CTimer)");
    EXPECT_EQ(GlobalText(scripts_.GetState(), "constructible"), "false");
    timer.Update(0.1f);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace ZAV
