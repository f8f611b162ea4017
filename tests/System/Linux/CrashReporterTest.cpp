#include "System/Linux/CrashReporter.h"

#include "System/Linux/CrashSignalHandler.h"

#include "Helpers/Log.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ZAV {
namespace {

using Test::CTempFolder;

// Runs the body in a child process (crash handlers must not be installed in the test program
// itself) and returns its wait status.
int RunInChild(const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::optional<std::string> ReadZipEntry(const boost::filesystem::path& archive, const std::string& name)
{
    unzFile zip = unzOpen64(archive.c_str());
    if (zip == nullptr)
        return std::nullopt;
    std::optional<std::string> content;
    if (unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        std::string bytes;
        char buffer[4096];
        int count = 0;
        while ((count = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0)
            bytes.append(buffer, static_cast<size_t>(count));
        if (unzCloseCurrentFile(zip) == UNZ_OK && count == 0)
            content = bytes;
    }
    unzClose(zip);
    return content;
}

std::string ReportName(int number)
{
    return "CrashReport_" + std::to_string(number) + ".zip";
}

// Which of the reports 0 to 6 exist, with their contents.
std::map<int, std::string> ExistingReports(const CTempFolder& folder)
{
    std::map<int, std::string> reports;
    for (int number = 0; number <= kKeptCrashReports; ++number) {
        if (boost::filesystem::exists(folder / ReportName(number)))
            reports[number] = folder.Read(ReportName(number));
    }
    return reports;
}

struct SRotationCase {
    const char* name;
    std::vector<int> before;
    // Report number after the rotation -> the number it had before.
    std::map<int, int> after;
};

const std::vector<SRotationCase> kRotationCases = {
    {"EmptyFolder", {}, {}},
    {"OnlyReportZero", {0}, {{1, 0}}},
    {"AllSixReportsDropTheOldest", {0, 1, 2, 3, 4, 5}, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}},
    {"WithoutReportZeroNothingMoves", {1, 2}, {{1, 1}, {2, 2}}},
    {"GapsMoveOneNumberEach", {0, 2}, {{1, 0}, {3, 2}}},
    {"OldestStaysWhenNothingMovesOntoIt", {0, 1, 5}, {{1, 0}, {2, 1}, {5, 5}}},
};

TEST(CrashReporterTest, RotationMovesEarlierReportsUpByOneNumber)
{
    for (const auto& testCase : kRotationCases) {
        SCOPED_TRACE(testCase.name);
        const CTempFolder folder;
        for (const int number : testCase.before)
            folder.Write(ReportName(number), "report " + std::to_string(number));
        RotateCrashReports((folder / "CrashReport_").string());
        std::map<int, std::string> expected;
        for (const auto& [number, formerNumber] : testCase.after)
            expected[number] = "report " + std::to_string(formerNumber);
        EXPECT_EQ(ExistingReports(folder), expected);
    }
}

TEST(CrashReporterTest, ReportPathsAreNumberedZipFiles)
{
    EXPECT_EQ(GetCrashReportPath("/tmp/x/CrashReport_", 0), "/tmp/x/CrashReport_0.zip");
    EXPECT_EQ(GetCrashReportPath("CrashReport_", 5), "CrashReport_5.zip");
}

void CrashWithLog(const CTempFolder& folder, const std::function<void()>& crash)
{
    SetupCrashReporter(folder.Path(), "Test Application");
    CLog::GetInstance().Open(folder / "Log.log");
    CLog::GetInstance().WriteLine("line written before the crash");
    crash();
}

TEST(CrashReporterTest, FatalSignalLeavesZipWithSignalBacktraceMemoryMapAndLog)
{
    const CTempFolder folder;
    const int status = RunInChild([&] { CrashWithLog(folder, [] { std::raise(SIGSEGV); }); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const auto report = folder / ReportName(0);
    const auto crash = ReadZipEntry(report, "crash.txt");
    ASSERT_TRUE(crash.has_value()) << "no readable crash.txt in " << report;
    EXPECT_NE(crash->find("Application: Test Application"), std::string::npos) << *crash;
    EXPECT_NE(crash->find("Signal: 11 (SIGSEGV"), std::string::npos) << *crash;
    EXPECT_NE(crash->find("Backtrace:\n"), std::string::npos) << *crash;
    // Raw return addresses, one per line: naming them is left to whoever reads the report.
    EXPECT_TRUE(std::regex_search(*crash, std::regex("Backtrace:\n(0x[0-9a-f]+\n)+"))) << *crash;
    EXPECT_EQ(crash->find('(', crash->find("Backtrace:")), std::string::npos) << *crash;
    const auto memoryMap = ReadZipEntry(report, "maps.txt");
    ASSERT_TRUE(memoryMap.has_value());
    EXPECT_NE(memoryMap->find("[stack]"), std::string::npos);
    const auto log = ReadZipEntry(report, "Log.log");
    ASSERT_TRUE(log.has_value());
    EXPECT_NE(log->find("line written before the crash"), std::string::npos);
}

// Faults the processor raises itself, not signals sent by the program.
[[gnu::noinline]] void WriteToInvalidAddress()
{
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// Far deeper than any stack; volatile, so the compiler cannot see the recursion never ends.
volatile int gRecursionLimit = std::numeric_limits<int>::max();

[[gnu::noinline]] int RecurseDeeply(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth >= gRecursionLimit)
        return frame[0];
    return RecurseDeeply(depth + 1) + frame[0];
}

struct SFaultCase {
    const char* name;
    void (*fault)();
    // What the report says of the faulting thread.
    const char* thread;
    const char* whose;
};

const std::vector<SFaultCase> kFaultCases = {
    {"InvalidMemoryAccess", [] { WriteToInvalidAddress(); }, "Thread: ", ", the game's thread)"},
    // Only the alternate signal stack leaves the handler room to run.
    {"StackOverflow", [] { RecurseDeeply(0); }, "Thread: ", ", the game's thread)"},
    // Each thread needs a signal stack of its own.
    {"StackOverflowOnAnEngineThread",
     [] {
         std::thread thread([] {
             pthread_setname_np(pthread_self(), "deep worker");
             PrepareThreadForCrashReports();
             RecurseDeeply(0);
         });
         thread.join();
     },
     "Thread: deep worker (id ", ", not the game's thread)"},
};

TEST(CrashReporterTest, ProcessorFaultsAreReported)
{
    for (const auto& testCase : kFaultCases) {
        SCOPED_TRACE(testCase.name);
        const CTempFolder folder;
        const int status = RunInChild([&] { CrashWithLog(folder, testCase.fault); });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
        const auto crash = ReadZipEntry(folder / ReportName(0), "crash.txt");
        ASSERT_TRUE(crash.has_value());
        EXPECT_NE(crash->find("Signal: 11 (SIGSEGV"), std::string::npos) << *crash;
        EXPECT_NE(crash->find(testCase.thread), std::string::npos) << *crash;
        EXPECT_NE(crash->find(testCase.whose), std::string::npos) << *crash;
    }
}

TEST(CrashReporterTest, EngineThreadsGetASignalStackOfTheirOwn)
{
    stack_t mainStack{};
    ASSERT_EQ(::sigaltstack(nullptr, &mainStack), 0);
    stack_t threadStack{};
    std::thread([&] {
        PrepareThreadForCrashReports();
        PrepareThreadForCrashReports();
        ::sigaltstack(nullptr, &threadStack);
    }).join();
    EXPECT_EQ(threadStack.ss_flags & SS_DISABLE, 0);
    EXPECT_NE(threadStack.ss_sp, nullptr);
    EXPECT_NE(threadStack.ss_sp, mainStack.ss_sp);
}

TEST(CrashReporterTest, SecondCrashMovesTheFirstReportToNumberOne)
{
    const CTempFolder folder;
    RunInChild([&] { CrashWithLog(folder, [] { std::raise(SIGSEGV); }); });
    const int status = RunInChild([&] { CrashWithLog(folder, [] { std::abort(); }); });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);

    const auto first = ReadZipEntry(folder / ReportName(1), "crash.txt");
    const auto second = ReadZipEntry(folder / ReportName(0), "crash.txt");
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_NE(first->find("Signal: 11 "), std::string::npos);
    EXPECT_NE(second->find("Signal: 6 "), std::string::npos);
}

[[noreturn, gnu::noinline]] void ThrowLockedDoor()
{
    throw std::runtime_error("the door is locked");
}

TEST(CrashReporterTest, UncaughtExceptionIsReportedWithItsText)
{
    const CTempFolder folder;
    RunInChild([&] {
        CrashWithLog(folder, [] {
            // Thrown through a noexcept frame, so nothing can catch it.
            []() noexcept { ThrowLockedDoor(); }();
        });
    });
    const auto crash = ReadZipEntry(folder / ReportName(0), "crash.txt");
    ASSERT_TRUE(crash.has_value());
    EXPECT_NE(crash->find("uncaught exception: the door is locked"), std::string::npos) << *crash;
    EXPECT_NE(crash->find("Signal: 6 "), std::string::npos) << *crash;
}

TEST(CrashReporterTest, NormalExitLeavesNoReport)
{
    const CTempFolder folder;
    const int status = RunInChild([&] { SetupCrashReporter(folder.Path(), "Test Application"); });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(ExistingReports(folder).empty());
}

TEST(CrashReporterTest, OnlyTheFirstSetUpCounts)
{
    const CTempFolder first;
    const CTempFolder second;
    second.Write(ReportName(0), "earlier report");
    RunInChild([&] {
        SetupCrashReporter(first.Path(), "First");
        SetupCrashReporter(second.Path(), "Second");
        std::raise(SIGSEGV);
    });
    EXPECT_EQ(ExistingReports(second), (std::map<int, std::string>{{0, "earlier report"}}));
    const auto crash = ReadZipEntry(first / ReportName(0), "crash.txt");
    ASSERT_TRUE(crash.has_value());
    EXPECT_NE(crash->find("Application: First"), std::string::npos);
}

// How a game run ends in the watcher's test: the signal its process group is sent (0: none), and
// what the game does then.
struct SRunEndCase {
    const char* name;
    int signal;
    bool crashes; // else it exits with 0, as the game does when asked to end
    bool reported;
    bool gameOnly = false; // the signal goes to the game alone, not to its group
};

const std::vector<SRunEndCase> kRunEndCases = {
    {"EndsOnItsOwn", 0, false, false},
    {"Crashes", 0, true, true},
    // The end of a desktop session.
    {"GroupTerminated", SIGTERM, false, false},
    {"GroupInterruptedFromTheTerminal", SIGINT, false, false},
    {"GroupQuitFromTheTerminal", SIGQUIT, false, false},
    {"GroupHungUp", SIGHUP, false, false},
    // The watcher outlives the signal that asked the game to end, for the crash on its way out.
    {"GroupTerminatedAndTheGameCrashesOnItsWayOut", SIGTERM, true, true},
    {"GameKilled", SIGKILL, false, false, true},
};

volatile sig_atomic_t gEndAsked = 0;

// The game: sets up its crash reports, says it is ready, waits for the group's signal (if any), then
// exits with 0 or crashes.
[[noreturn]] void RunGame(const CTempFolder& storage, const SRunEndCase& testCase, int readyPipe)
{
    ::setpgid(0, 0);
    SetupCrashReporter(storage.Path(), "Test Application");
    // As the game's answer (its window system's) comes after the crash reporter's set-up, the
    // watcher does not inherit it.
    struct sigaction answer {};
    answer.sa_handler = [](int) { gEndAsked = 1; };
    sigemptyset(&answer.sa_mask);
    const int endRequests[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};
    for (const int signal : endRequests)
        ::sigaction(signal, &answer, nullptr);
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : endRequests)
        sigaddset(&held, signal);
    sigset_t waiting;
    ::sigprocmask(SIG_BLOCK, &held, &waiting);
    const char ready = 'r';
    if (::write(readyPipe, &ready, 1) != 1)
        ::_exit(2);
    while (testCase.signal != 0 && !gEndAsked)
        ::sigsuspend(&waiting);
    if (testCase.crashes)
        std::raise(SIGSEGV);
    ::_exit(0);
}

// The session: starts the game in a process group of its own, signals it, and waits for
// every process of it, the watcher too (which the session inherits when the game has gone). Its
// exit code is the game's exit code, or 100 + the signal that ended the game.
[[noreturn]] void RunSession(const CTempFolder& storage, const boost::filesystem::path& temporary,
                             const SRunEndCase& testCase)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    // A watcher that never ends fails the case instead of holding it.
    ::alarm(60);
    int ready[2];
    if (::pipe(ready) != 0)
        ::_exit(90);
    const pid_t game = ::fork();
    if (game == 0) {
        ::close(ready[0]);
        RunGame(storage, testCase, ready[1]);
    }
    ::close(ready[1]);
    ::setpgid(game, game);
    char byte = 0;
    if (::read(ready[0], &byte, 1) != 1)
        ::_exit(91);
    if (testCase.signal != 0)
        ::kill(testCase.gameOnly ? game : -game, testCase.signal);
    int status = 0;
    ::waitpid(game, &status, 0);
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
}

// The watcher's folder under the temporary folder goes whatever ends the game's run: its end,
// its crash (after the report is packed), or a signal to its whole process group.
TEST(CrashReporterTest, TheWatchersTemporaryFolderGoesHoweverTheRunEnds)
{
    for (const auto& testCase : kRunEndCases) {
        SCOPED_TRACE(testCase.name);
        const CTempFolder storage;
        const CTempFolder temporary;
        const int status = RunInChild([&] { RunSession(storage, temporary.Path(), testCase); });
        ASSERT_TRUE(WIFEXITED(status)) << "the session did not end: " << status;
        const int expected = testCase.crashes ? 100 + SIGSEGV : (testCase.signal == SIGKILL ? 100 + SIGKILL : 0);
        EXPECT_EQ(WEXITSTATUS(status), expected);
        std::string left;
        for (const auto& entry : boost::filesystem::recursive_directory_iterator(temporary.Path()))
            left += entry.path().string() + "\n";
        EXPECT_EQ(left, "");
        EXPECT_EQ(boost::filesystem::exists(storage / ReportName(0)), testCase.reported);
        if (testCase.reported) {
            const auto crash = ReadZipEntry(storage / ReportName(0), "crash.txt");
            ASSERT_TRUE(crash.has_value());
            EXPECT_NE(crash->find("Signal: 11 (SIGSEGV"), std::string::npos) << *crash;
            const auto memoryMap = ReadZipEntry(storage / ReportName(0), "maps.txt");
            ASSERT_TRUE(memoryMap.has_value());
            EXPECT_NE(memoryMap->find("[stack]"), std::string::npos);
        }
    }
}

} // namespace
} // namespace ZAV
