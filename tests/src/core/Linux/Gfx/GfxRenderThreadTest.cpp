#include "core/Linux/Gfx/GfxCommandList.h"
#include "core/Linux/Gfx/GfxRenderThread.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZAV::Test::FailUnlessReturnsWithin;

// A stop that joins a thread abandoned for good never returns: far longer than any stop takes.
constexpr std::chrono::seconds kStopPatience{30};

// Calls run in the order recorded, over many blocks and with entries larger than a block, each
// with its own copy of what it captured and of its bytes; a call that throws stops none of the
// others, and everything captured is destroyed once the list has run or is cleared.
TEST(GfxCommandList, RunsEveryCallInOrderWithItsOwnCopiesAndDestroysThem)
{
    GfxCommandList list;
    std::vector<std::string> ran;
    auto held = std::make_shared<int>(7);
    std::vector<char> big(300 * 1024, 'b');
    for (int round = 0; round < 2; ++round) { // the second round reuses the blocks
        ran.clear();
        for (int i = 0; i < 5000; ++i) {
            std::string name = "call " + std::to_string(i) + std::string(40, 'x');
            list.Add([&ran, name, held] { ran.push_back(name); });
        }
        list.Add([] { throw std::runtime_error("refused"); });
        char small[3] = {'a', 'b', 'c'};
        list.AddWithBytes(
            [&ran](const std::byte* bytes) { ran.emplace_back(reinterpret_cast<const char*>(bytes), 3); }, small,
            sizeof(small));
        small[0] = 'z'; // the list has its own copy
        list.AddWithBytes(
            [&ran, size = big.size()](const std::byte* bytes) {
                ran.push_back(std::to_string(size) + reinterpret_cast<const char*>(bytes)[size - 1]);
            },
            big.data(), big.size());
        EXPECT_EQ(list.Count(), 5003u);
        EXPECT_EQ(held.use_count(), 5001);
        int failures = 0;
        list.RunAll([&failures](const std::exception_ptr&) { ++failures; });
        EXPECT_EQ(failures, 1);
        ASSERT_EQ(ran.size(), 5002u);
        EXPECT_EQ(ran[0], "call 0" + std::string(40, 'x'));
        EXPECT_EQ(ran[4999], "call 4999" + std::string(40, 'x'));
        EXPECT_EQ(ran[5000], "abc");
        EXPECT_EQ(ran[5001], std::to_string(big.size()) + "b");
        EXPECT_TRUE(list.Empty());
        EXPECT_EQ(held.use_count(), 1);
    }
    list.Add([held] {});
    list.Clear();
    EXPECT_EQ(held.use_count(), 1);
}

// Lists handed over run one after another on the thread; a wait for a ticket returns once that
// list and the ones before it have run, and stopping runs what was handed over and then the
// thread's last call. A thread whose start fails is not left running.
TEST(GfxRenderThread, ListsRunInTheOrderHandedOverAndStoppingRunsWhatIsLeft)
{
    GfxRenderThread thread;
    ASSERT_TRUE(thread.Start([] { return true; }));
    std::vector<int> seen; // written on the render thread only
    uint64_t ticket = 0;
    for (int i = 0; i < 100; ++i) {
        thread.Recording().Add([&seen, &thread, i] {
            EXPECT_TRUE(thread.OnThread());
            seen.push_back(i);
        });
        ticket = thread.Submit();
    }
    EXPECT_EQ(ticket, 100u);
    EXPECT_EQ(thread.Submit(), 100u); // nothing recorded: the last ticket
    thread.WaitFor(ticket);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);

    thread.Recording().Add([&seen] { seen.push_back(100); });
    EXPECT_TRUE(thread.Stop([&seen] { seen.push_back(-1); }));
    EXPECT_FALSE(thread.IsRunning());
    ASSERT_EQ(seen.size(), 102u);
    EXPECT_EQ(seen[100], 100);
    EXPECT_EQ(seen[101], -1);

    GfxRenderThread refused;
    EXPECT_FALSE(refused.Start([] { return false; }));
    EXPECT_FALSE(refused.IsRunning());
}

// A wait for lists that will never run returns instead of waiting for good: a list handed over
// after the thread ended, and every list once the thread was abandoned from inside a call that
// never returns (as the one that finds the display gone); stopping lets such a thread go. What a
// handed-over call threw is handed to the recording thread once.
TEST(GfxRenderThread, WaitsForListsThatWillNeverRunReturnAndFailuresReachTheRecordingThreadOnce)
{
    GfxRenderThread ended;
    ASSERT_TRUE(ended.Start([] { return true; }));
    ended.Recording().Add([] { throw std::runtime_error("refused"); });
    EXPECT_TRUE(ended.Drain());
    std::exception_ptr failure = ended.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
    EXPECT_FALSE(ended.TakeFailure());
    ended.Stop({});
    bool ranAfterTheEnd = false;
    ended.Recording().Add([&ranAfterTheEnd] { ranAfterTheEnd = true; });
    EXPECT_FALSE(ended.Drain());
    EXPECT_FALSE(ranAfterTheEnd);

    GfxRenderThread abandoned;
    ASSERT_TRUE(abandoned.Start([] { return true; }));
    std::atomic<bool> stuck = false;
    std::atomic<bool> ranAfterTheLoss = false;
    abandoned.Recording().Add([&abandoned, &stuck] {
        stuck = true;
        abandoned.Abandon();
        // The call that found the loss never returns; nothing of the test is touched again.
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    abandoned.Recording().Add([&ranAfterTheLoss] { ranAfterTheLoss = true; });
    const uint64_t first = abandoned.Submit();
    abandoned.Recording().Add([&ranAfterTheLoss] { ranAfterTheLoss = true; });
    EXPECT_FALSE(abandoned.WaitFor(abandoned.Submit()));
    EXPECT_FALSE(abandoned.WaitFor(first));
    EXPECT_TRUE(stuck);
    EXPECT_FALSE(abandoned.Stop([&ranAfterTheLoss] { ranAfterTheLoss = true; }));
    EXPECT_FALSE(abandoned.IsRunning());
    EXPECT_FALSE(ranAfterTheLoss);
}

// The stop's own last calls may be the ones that find the display gone, while the recording
// thread already waits for the thread to end: the stop lets the thread go instead of joining it
// for good, and says so.
TEST(GfxRenderThread, AThreadAbandonedDuringItsStopIsLetGoInsteadOfJoined)
{
    GfxRenderThread thread;
    ASSERT_TRUE(thread.Start([] { return true; }));
    bool ranAfterTheLoss = false;
    thread.Recording().Add([&thread] {
        thread.Abandon();
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });
    thread.Recording().Add([&ranAfterTheLoss] { ranAfterTheLoss = true; });
    bool ended = true;
    FailUnlessReturnsWithin(
        kStopPatience, [&] { ended = thread.Stop({}); }, "the stop of an abandoned thread");
    EXPECT_FALSE(ended);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(ranAfterTheLoss);
}

} // namespace
