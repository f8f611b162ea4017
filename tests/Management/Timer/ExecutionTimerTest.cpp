/*
 * Tests for CExecutionTimer, which times from construction and reports elapsed seconds through a
 * pattern holding exactly one %1% placeholder. The report is skipped unless the elapsed time
 * reaches the threshold. The console writer is static state: the fixture installs a recording
 * writer in SetUp and removes it in TearDown. A report goes first to that writer and then to the
 * log at Debug level. CheckNow reports and keeps timing, CheckAndStop reports and stops, and
 * StopTimer stops silently. The destructor reports once more unless the timer was stopped.
 */
#include "Management/Timer/ExecutionTimer.h"

#include "Helpers/Log.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using ZAV::Test::CLogCapture;
using ZAV::Test::LogLines;

using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

// Elapsed time is never negative, so a zero threshold lets every check report.
constexpr float kAlwaysReached = 0.0f;
// No test runs long enough to reach the largest float, so every report is suppressed.
constexpr float kNeverReached = std::numeric_limits<float>::max();
// Seconds can show as "0.703457" or "1.23457e+06", so digits, dot, exponent letter and signs are
// all accepted.
constexpr const char* kDefaultReport = "Execution takes: [0-9.e+-]+ sec\\.";

// Collects the console lines and, for each, how many log lines existed when it was written.
class ExecutionTimerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The log size is taken at each console write, so a recorded 0 proves the console line
        // came before its log line.
        CExecutionTimer::SetConsoleLineWriter([this](const std::string& line) {
            consoleLines_.push_back(line);
            logLinesAtConsoleWrite_.push_back(LogLines(log_.Text()).size());
        });
    }
    // The writer captures this fixture, so it must be removed before the fixture is destroyed or
    // later timers would call into freed memory.
    void TearDown() override { CExecutionTimer::SetConsoleLineWriter(nullptr); }

    CLogCapture log_;
    std::vector<std::string> consoleLines_;
    std::vector<size_t> logLinesAtConsoleWrite_;
};

// Six significant digits: 0.7034567 rounds to 0.703457, 12.0 loses its trailing zeros, and 1234567
// switches to exponent form. "%%" becomes a literal percent sign.
TEST(ExecutionTimerFormatTest, ElapsedSecondsAreWrittenWithSixSignificantDigits)
{
    struct Case {
        const char* pattern;
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {CExecutionTimer::kDefaultPattern, 0.7034567, "Execution takes: 0.703457 sec."},
        {CExecutionTimer::kDefaultPattern, 12.0, "Execution takes: 12 sec."},
        {"Scene loaded in %1%", 1234567.0, "Scene loaded in 1.23457e+06"},
        {"%1%", 0.0000001, "1e-07"},
        {"100%% of %1%", 2.5, "100% of 2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExecutionTimer::FormatReport(c.pattern, c.seconds), c.expected) << c.pattern;
}

TEST(ExecutionTimerFormatTest, PatternWithoutExactlyOnePlaceholderIsRefusedWhenTheTimerIsMade)
{
    // Refused patterns: no placeholder, two placeholders, only %2%, a lone "%", and %1% next to
    // %s.
    for (const char* pattern : {"Execution takes a while", "%1% and %2%", "%2%", "100% done", "%1% of %s"}) {
        EXPECT_THROW(CExecutionTimer(0.0f, pattern), std::invalid_argument) << pattern;
    }
}

TEST_F(ExecutionTimerTest, ReportGoesToTheConsoleThenToTheLog)
{
    CExecutionTimer timer(kAlwaysReached);
    timer.CheckNow();
    ASSERT_THAT(consoleLines_, ElementsAre(MatchesRegex(kDefaultReport)));
    EXPECT_THAT(logLinesAtConsoleWrite_, ElementsAre(0u));
    EXPECT_THAT(LogLines(log_.Text()), ElementsAre("Debug:   " + consoleLines_[0]));
    // Stopping keeps the destructor from writing a second report after the expectations have run.
    timer.StopTimer();
}

TEST_F(ExecutionTimerTest, TimeBelowTheThresholdWritesNothing)
{
    {
        CExecutionTimer timer(kNeverReached, "Loading took %1%");
        timer.CheckNow();
        timer.CheckAndStop();
    }
    {
        // A timer that is never stopped still stays silent in its destructor when the threshold is
        // out of reach.
        CExecutionTimer unstopped(kNeverReached);
    }
    EXPECT_THAT(consoleLines_, IsEmpty());
    EXPECT_THAT(LogLines(log_.Text()), IsEmpty());
}

// Expected: "first" twice (CheckNow plus destructor), "second" once (CheckAndStop stops it), and
// nothing from "third".
TEST_F(ExecutionTimerTest, DestructionReportsOnceMoreUnlessStopped)
{
    {
        CExecutionTimer reportsTwice(kAlwaysReached, "first %1%");
        reportsTwice.CheckNow();
    }
    {
        CExecutionTimer reportsOnce(kAlwaysReached, "second %1%");
        reportsOnce.CheckAndStop();
    }
    {
        CExecutionTimer silent(kAlwaysReached, "third %1%");
        silent.StopTimer();
    }
    EXPECT_THAT(consoleLines_,
                ElementsAre(MatchesRegex("first .*"), MatchesRegex("first .*"), MatchesRegex("second .*")));
}

TEST_F(ExecutionTimerTest, PatternSourceIsAskedAtReportTime)
{
    CExecutionTimer timer(kAlwaysReached);
    std::string pattern = "early %1%";
    // The lambda holds a reference, so the later assignment shows the source is called when the
    // report is made, not when it is set.
    timer.SetPatternSource([&] { return pattern; });
    pattern = "late %1%";
    timer.CheckAndStop();
    EXPECT_THAT(consoleLines_, ElementsAre(MatchesRegex("late [0-9.e+-]+")));
}

// CheckNow passes the invalid_argument to its caller. The destructor's second attempt is logged as
// an Error instead, because an exception leaving a destructor would end the program.
TEST_F(ExecutionTimerTest, BadPatternFromTheSourceIsLoggedByTheDestructorInsteadOfThrown)
{
    {
        CExecutionTimer timer(kAlwaysReached);
        timer.SetPatternSource([] { return std::string("no placeholder"); });
        EXPECT_THROW(timer.CheckNow(), std::invalid_argument);
    }
    EXPECT_THAT(consoleLines_, IsEmpty());
    EXPECT_THAT(LogLines(log_.Text()), ElementsAre(MatchesRegex("Error:   Execution timer report failed: .*"
                                                                "no placeholder.*")));
}

TEST_F(ExecutionTimerTest, LogLevelBelowDebugStillWritesTheConsoleLine)
{
    const int level = CLog::GetInstance().level_;
    // Info is above Debug, so the Debug log line is filtered while the console line is still
    // written.
    CLog::GetInstance().level_ = CLog::kInfoLevel;
    CExecutionTimer(kAlwaysReached).CheckAndStop();
    // The old level is restored so later tests log as before.
    CLog::GetInstance().level_ = level;
    EXPECT_THAT(consoleLines_, ElementsAre(MatchesRegex(kDefaultReport)));
    EXPECT_THAT(LogLines(log_.Text()), IsEmpty());
}

TEST(ExecutionTimerClockTest, ElapsedTimeNeverRunsBackwardsFromTheStart)
{
    // The unreachable threshold keeps the destructor silent, since this test installs no console
    // writer.
    CExecutionTimer timer(kNeverReached);
    EXPECT_GE(timer.GetElapsedTime(), 0.0);
}

} // namespace
} // namespace ZAV
