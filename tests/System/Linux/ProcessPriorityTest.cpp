#include "System/Linux/SystemUtilities.h"

#include "support/ForkedChild.h"
#include "support/LogCapture.h"
#include "support/OwnProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <linux/capability.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ZAV::System {
namespace {

using Test::CLogCapture;

// A thread that runs the calls it is handed, one at a time, as a game's worker does; a thread it
// starts in such a call takes its nice value, as any new thread takes its starter's.
class CNiceWorker {
public:
    CNiceWorker()
    {
        Run([this] { id_ = static_cast<pid_t>(::syscall(SYS_gettid)); });
    }
    ~CNiceWorker()
    {
        Run([this] { stopping_ = true; });
        thread_.join();
    }
    CNiceWorker(const CNiceWorker&) = delete;
    CNiceWorker& operator=(const CNiceWorker&) = delete;

    void Run(const std::function<void()>& call)
    {
        std::unique_lock lock(mutex_);
        call_ = &call;
        changed_.notify_all();
        changed_.wait(lock, [this] { return call_ == nullptr; });
    }
    int Nice() const { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(id_)); }

private:
    void Serve()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            changed_.wait(lock, [this] { return call_ != nullptr; });
            (*call_)();
            call_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* call_ = nullptr;
    bool stopping_ = false;
    pid_t id_ = 0;
    std::thread thread_{[this] { Serve(); }};
};

void SetOwnNice(int nice)
{
    ::setpriority(PRIO_PROCESS, 0, nice);
}

// What a player's session has: no capability to raise a priority and no allowance for it.
bool DropThePrivilegeToRaise()
{
    const rlimit none{0, 0};
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
    if (::setrlimit(RLIMIT_NICE, &none) != 0 || ::syscall(SYS_capget, &header, caps) != 0)
        return false;
    caps[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
    caps[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
    return ::syscall(SYS_capset, &header, caps) == 0 && ::setpriority(PRIO_PROCESS, 0, -1) != 0;
}

enum EModeStep { kLowOn, kLowOff, kBackgroundOn, kBackgroundOff };

void Take(EModeStep step)
{
    switch (step) {
    case kLowOn: SetLowPriority(true); break;
    case kLowOff: SetLowPriority(false); break;
    case kBackgroundOn: SetBackgroundMode(true); break;
    case kBackgroundOff: SetBackgroundMode(false); break;
    }
}

// The threads of a case: the main thread at 0, a worker at 5 (when the case has one), a worker at
// 19 (as a graphics driver's cache worker runs), a worker that sets itself to 12 while a mode is
// on, and the threads the main thread and the worker at 19 start while a mode is on.
enum EThread { kMain, kWorkerAt5, kWorkerAt19, kSelfSetting, kStartedByMain, kStartedByWorkerAt19, kThreads };
constexpr const char* kThreadNames[kThreads] = {
    "main thread",
    "worker at 5",
    "worker at 19",
    "worker that set itself to 12",
    "thread the main thread started",
    "thread the worker at 19 started",
};
constexpr int kSelfSetNice = 12;

struct Case {
    const char* what;
    std::vector<EModeStep> steps; // the threads set themselves and start others after the first
    bool withWorkerAt5;
    bool privileged;
    std::array<int, kThreads> after; // each thread's nice value after the last step
};

constexpr const char* kNoPrivilege = "no privilege to place the threads";

std::string RunPriorityCase(const Case& c)
{
    if (::setpriority(PRIO_PROCESS, 0, -1) != 0 || ::setpriority(PRIO_PROCESS, 0, 0) != 0)
        return kNoPrivilege;
    const CLogCapture log;
    if (!c.privileged && !DropThePrivilegeToRaise())
        return "the privilege to raise was not dropped";
    std::array<std::unique_ptr<CNiceWorker>, kThreads> threads;
    const auto start = [&](EThread thread, int nice) {
        threads[thread] = std::make_unique<CNiceWorker>();
        threads[thread]->Run([nice] { SetOwnNice(nice); });
    };
    if (c.withWorkerAt5)
        start(kWorkerAt5, 5);
    start(kWorkerAt19, 19);
    start(kSelfSetting, 0);
    const auto nice = [&](int thread) {
        return thread == kMain ? ::getpriority(PRIO_PROCESS, 0) : threads[thread]->Nice();
    };
    // The value of its own above which a thread is never to be raised (a new thread's is its
    // starter's).
    std::array<int, kThreads> own = {0, 5, 19, 0, 0, 19};
    std::string report;
    const auto checkNeverRaised = [&](const std::string& when) {
        for (int thread = kMain; thread < kThreads; ++thread) {
            if ((thread == kMain || threads[thread]) && nice(thread) < own[thread])
                report += std::string(kThreadNames[thread]) + " raised to " + std::to_string(nice(thread)) + " " +
                          when + "; ";
        }
    };

    Take(c.steps.front());
    const int lowered = c.steps.front() == kLowOn ? 10 : 19;
    if (nice(kMain) != lowered)
        report += "the main thread at " + std::to_string(nice(kMain)) + " in the first mode; ";
    checkNeverRaised("by the first mode");
    threads[kSelfSetting]->Run([] { SetOwnNice(kSelfSetNice); });
    own[kSelfSetting] = kSelfSetNice;
    threads[kStartedByMain] = std::make_unique<CNiceWorker>();
    threads[kWorkerAt19]->Run([&] { threads[kStartedByWorkerAt19] = std::make_unique<CNiceWorker>(); });
    for (size_t step = 1; step < c.steps.size(); ++step) {
        Take(c.steps[step]);
        checkNeverRaised("at step " + std::to_string(step + 1));
    }
    for (int thread = kMain; thread < kThreads; ++thread) {
        if ((thread == kMain || threads[thread]) && nice(thread) != c.after[thread])
            report += std::string(kThreadNames[thread]) + " ended at " + std::to_string(nice(thread)) + "; ";
    }
    if (log.Contains("Process priority not") == c.privileged)
        report += c.privileged ? "a refusal was logged: " + log.Text() : "no refusal was logged";
    else if (!c.privileged && !log.Contains("Warning: Process priority not"))
        report += "the refusal is not a warning line: " + log.Text();
    return report;
}

// The test mode's low priority and the background mode lower each thread while they last, only
// where that lowers it; when the last ends, each thread they lowered gets its own value back. A
// thread started meanwhile took the lowered value of the thread that started it: it gets back what
// the threads at that value get back, the highest of them where they differ (the worker at 5 and
// the main thread both at 10; every thread at 19 in the background mode), so that it never ends
// above the thread that started it. Without the privilege to raise, the way back is refused and
// logged as a warning, and no thread is raised either.
TEST(ProcessPriority, LoweringModesGiveEachThreadBackItsOwnPriority)
{
    ZAV_RUN_IN_OWN_PROCESS(); // forked from a process without other cases' threads
    const Case cases[] = {
        {"test mode", {kLowOn, kLowOff}, false, true, {0, 0, 19, 12, 0, 19}},
        {"test mode beside a worker at 5", {kLowOn, kLowOff}, true, true, {0, 5, 19, 12, 5, 19}},
        {"test mode, then background mode; test mode ends first",
         {kLowOn, kBackgroundOn, kLowOff, kBackgroundOff},
         false,
         true,
         {0, 0, 19, 12, 0, 19}},
        {"test mode, then background mode; background mode ends first",
         {kLowOn, kBackgroundOn, kBackgroundOff, kLowOff},
         true,
         true,
         {0, 5, 19, 12, 5, 19}},
        {"background mode, then test mode; background mode ends first",
         {kBackgroundOn, kLowOn, kBackgroundOff, kLowOff},
         false,
         true,
         {0, 0, 19, 12, 19, 19}},
        {"background mode", {kBackgroundOn, kBackgroundOff}, true, true, {0, 5, 19, 12, 19, 19}},
        {"test mode switched on twice", {kLowOn, kLowOn, kLowOff}, true, true, {0, 5, 19, 12, 5, 19}},
        {"test mode without the privilege to raise", {kLowOn, kLowOff}, true, false, {10, 10, 19, 12, 10, 19}},
        {"test mode, then background mode, without the privilege to raise",
         {kLowOn, kBackgroundOn, kBackgroundOff, kLowOff},
         false,
         false,
         {19, 0, 19, 12, 19, 19}},
    };
    for (const Case& c : cases) {
        const std::string report = ZAV::Test::RunInChild([&c] { return RunPriorityCase(c); });
        if (report == kNoPrivilege)
            GTEST_SKIP() << "placing a thread at nice value 0 needs a privilege this process lacks";
        EXPECT_EQ(report, "") << c.what;
    }
}

} // namespace
} // namespace ZAV::System
