/*
 * Tests CTimer, a list of callbacks added with a first delay and an optional repeat interval and
 * driven by Update(dt). A callback added outside an update is moved into the list by the next
 * update and ages only in the updates after that. A callback added during an update is moved in at
 * that update's end. The tests cover callbacks that clear, kill, re-enter or destroy their own
 * list, pausing, and empty functions. Probe tracks when the list runs a function and when it
 * destroys it.
 */
#include "Management/Timer/Timer.h"

#include "support/LogCapture.h"
#include "support/LogLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using ZAV::Test::CLogCapture;
using ZAV::Test::LogLines;

// Records in which updates a callback ran, and notices when the list destroys it: the token is
// held by the callback's function only.
struct Probe {
    std::vector<int> runs;
    int update = 0;
    std::weak_ptr<int> token;

    // The returned lambda captures this, so the Probe must outlive the timer's copy of it.
    std::function<void()> Function()
    {
        auto held = std::make_shared<int>(0);
        token = held;
        // Each run records the current value of update, which the test sets before every Update.
        return [this, held] { runs.push_back(update); };
    }
    bool Destroyed() const { return token.expired(); }
};

struct SequenceCase {
    const char* name;
    float firstDelay;
    std::optional<float> repeatInterval;
    float dt;
    int updates;
    std::vector<int> expectedRuns;
    // The update after which the probe's token first expired.
    int destroyedInUpdate; // 0: still alive after the last update
};

// Trace for "overshoot" (delay 0.3, interval 0.5, dt 0.4): update 1 moves the callback into the
// list. Update 2 leaves -0.1, so it runs in update 3. Then 0.5 restarts without the -0.1, leaving
// 0.1 after update 4 and -0.3 after update 5, so it runs in update 6. A NaN delay never compares
// as used up.
TEST(TimerTest, CallbacksRunInTheUpdateAfterTheirTimeIsUsedUp)
{
    const std::vector<SequenceCase> cases = {
        {"one-shot 0.5 at dt 0.25", 0.5f, std::nullopt, 0.25f, 6, {4}, 5},
        {"repeat, delay 0, interval 1.0 at dt 0.5", 0.0f, 1.0f, 0.5f, 11, {2, 5, 8, 11}, 0},
        {"one-shot with delay 0", 0.0f, std::nullopt, 0.1f, 4, {2}, 3},
        {"negative delay counts as 0", -3.0f, std::nullopt, 0.1f, 4, {2}, 3},
        {"overshoot of a repeat is dropped", 0.3f, 0.5f, 0.4f, 8, {3, 6}, 0},
        {"NaN delay never runs", std::numeric_limits<float>::quiet_NaN(), std::nullopt, 1.0f, 5, {}, 0},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTimer timer;
        Probe probe;
        timer.AddCallback(probe.Function(), c.firstDelay, c.repeatInterval);
        int destroyedIn = 0;
        for (probe.update = 1; probe.update <= c.updates; ++probe.update) {
            timer.Update(c.dt);
            // Only the first update in which the token expired is kept.
            if (destroyedIn == 0 && probe.Destroyed())
                destroyedIn = probe.update;
        }
        EXPECT_EQ(probe.runs, c.expectedRuns);
        EXPECT_EQ(destroyedIn, c.destroyedInUpdate);
    }
}

// Two updates are needed because the first only moves the callbacks into the list. The clearer
// removes everything, including the repeating "first" before it and both callbacks after it.
TEST(TimerTest, ClearInsideACallbackStopsTheWalkAndFreesEverythingAfterIt)
{
    CTimer timer;
    Probe last;
    std::vector<std::string> order;
    timer.AddCallback([&] { order.push_back("first"); }, 0.0f, 1.0f);
    timer.AddCallback(
        [&, text = std::string("clearer")] {
            timer.Clear();
            // Still alive: the captured string belongs to this running callback.
            order.push_back(text);
        },
        0.0f, 1.0f);
    // The probe's expired token proves Clear freed the callbacks after the clearer without running
    // them.
    timer.AddCallback(last.Function(), 0.0f, 1.0f);
    timer.AddCallback([&] { order.push_back("never runs"); }, 0.0f);

    timer.Update(0.1f);
    timer.Update(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "clearer"}));
    EXPECT_TRUE(last.runs.empty());
    EXPECT_TRUE(last.Destroyed());

    timer.Update(0.1f);
    timer.Update(0.1f);
    EXPECT_EQ(order.size(), 2u);
}

TEST(TimerTest, CallbackAddedAfterClearInsideACallbackSurvives)
{
    CTimer timer;
    int lateRuns = 0;
    timer.AddCallback(
        [&] {
            timer.Clear();
            timer.AddCallback([&] { ++lateRuns; }, 0.0f);
        },
        0.0f);
    // The first update moves the callback in, and the second runs it.
    timer.Update(0.0f);
    timer.Update(0.0f);
    EXPECT_EQ(lateRuns, 0);
    // Moved into the list by the update that added it, so it runs in the next one.
    timer.Update(0.0f);
    EXPECT_EQ(lateRuns, 1);
}

TEST(TimerTest, CallbackAddedDuringAnUpdateIsNotUpdatedInIt)
{
    CTimer timer;
    std::vector<int> runs;
    int update = 0;
    timer.AddCallback(
        [&] {
            // The negative value marks runs of the outer callback, which is one-shot.
            runs.push_back(-update);
            timer.AddCallback([&] { runs.push_back(update); }, 0.0f);
        },
        0.0f);
    for (update = 1; update <= 4; ++update)
        timer.Update(1.0f);
    // Added in update 2, moved into the list by it, first updated (and run) in update 3.
    EXPECT_EQ(runs, (std::vector<int>{-2, 3}));
}

TEST(TimerTest, PausedListAgesNothingAndKeepsPendingCallbacksPending)
{
    CTimer timer;
    Probe probe;
    timer.AddCallback(probe.Function(), 0.5f);
    // While paused, nothing ages and pending callbacks are not moved in. After resuming, update 1
    // moves, update 2 uses up the 0.5, and update 3 runs.
    timer.paused_ = true;
    for (int i = 0; i < 5; ++i)
        timer.Update(1.0f);
    timer.paused_ = false;
    for (probe.update = 1; probe.update <= 3; ++probe.update)
        timer.Update(1.0f);
    EXPECT_EQ(probe.runs, (std::vector<int>{3}));
}

TEST(TimerTest, KilledCallbacksStopRunningAndAreFreedByTheNextUpdate)
{
    CTimer timer;
    Probe self, later;
    ITimerCallback* laterCallback = nullptr;
    ITimerCallback* selfCallback = nullptr;
    selfCallback = timer.AddCallback(
        [&, selfFunction = self.Function()] {
            selfFunction();
            selfCallback->Kill();
            laterCallback->Kill();
        },
        0.0f, 0.0f);
    laterCallback = timer.AddCallback(later.Function(), 0.0f, 0.0f);

    for (self.update = 1; self.update <= 3; ++self.update)
        timer.Update(0.1f);
    // Self runs in update 2 and kills the later callback before it runs in that update. Update 3
    // frees both.
    EXPECT_EQ(self.runs, (std::vector<int>{2}));
    EXPECT_TRUE(later.runs.empty());
    EXPECT_TRUE(self.Destroyed());
    EXPECT_TRUE(later.Destroyed());
}

TEST(TimerTest, EmptyFunctionThrowsAndLeavesTheCallbackAlive)
{
    CTimer timer;
    // Update 1 moves the empty function in. Each later update throws bad_function_call and keeps
    // it, so the throw repeats.
    timer.AddCallback(std::function<void()>(), 0.0f);
    timer.Update(0.0f);
    EXPECT_THROW(timer.Update(0.0f), std::bad_function_call);
    EXPECT_THROW(timer.Update(0.0f), std::bad_function_call);
}

TEST(TimerTest, UpdateFromInsideACallbackIsIgnored)
{
    CTimer timer;
    int runs = 0;
    timer.AddCallback(
        [&] {
            ++runs;
            timer.Update(1.0f);
        },
        0.0f, 0.0f);
    timer.Update(0.0f);
    timer.Update(0.0f);
    timer.Update(0.0f);
    // Three updates give two runs: update 1 only moves the callback in, and the nested Update(1.0)
    // neither runs nor ages anything.
    EXPECT_EQ(runs, 2);
}

TEST(TimerTest, ClearBetweenUpdatesDropsActiveAndPendingCallbacks)
{
    CTimer timer;
    Probe active, pending;
    timer.AddCallback(active.Function(), 0.0f, 1.0f);
    timer.Update(0.0f);
    timer.AddCallback(pending.Function(), 0.0f);
    // Both the listed callback and the one still pending are destroyed at once by Clear.
    timer.Clear();
    EXPECT_TRUE(active.Destroyed());
    EXPECT_TRUE(pending.Destroyed());
    timer.Update(0.0f);
    EXPECT_TRUE(active.runs.empty());
}

TEST(TimerTest, ListDestroyedByItsOwnCallbackStopsTheUpdateAndFreesEverythingAfterIt)
{
    auto timer = std::make_unique<CTimer>();
    Probe later;
    std::vector<std::string> order;
    timer->AddCallback(
        [&, text = std::string("destroyer")] {
            timer.reset();
            // Still alive: the captured string belongs to this running callback.
            order.push_back(text);
        },
        0.0f);
    timer->AddCallback(later.Function(), 0.0f);
    timer->Update(0.0f);
    // reset() sets timer to null inside the callback, so the second update is called through a raw
    // copy of the pointer.
    CTimer* raw = timer.get();
    raw->Update(0.0f);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(order, std::vector<std::string>{"destroyer"});
    EXPECT_TRUE(later.runs.empty());
    EXPECT_TRUE(later.Destroyed());
}

TEST(TimerTest, UpdatingADeadCallbackReportsTheFailedCheckAndRunsAnyway)
{
    CLogCapture log;
    int runs = 0;
    // Driven directly, without a list, so Update works on a callback that is already dead.
    CTimerCallbackVoid callback([&] { ++runs; }, 0.0f, 1.0f);
    callback.Kill();
    callback.Update(0.1f);
    EXPECT_EQ(runs, 1);
    // The failed check logs an Error with its source path and line number, and the callback still
    // runs.
    EXPECT_THAT(LogLines(log.Text()), testing::ElementsAre(testing::MatchesRegex(
                                          R"(Error:   \.\.\\\.\.\\Management\\Timer\\TimerCallback\([0-9]+\): )"
                                          R"(Assertion failed: \(!IsDead\(\)\) )")));
}

} // namespace
} // namespace ZAV
