#include "System/Linux/SystemUtilities.h"

#include "Strings/StringUtils.h"
#include "Helpers/FileUtils.h"
#include "core/NRE.h"
#include "src/ProgramStart.h"
#include "support/EnvironmentOverride.h"
#include "support/ForkedChild.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/OwnProcess.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"
#include "support/WaitUntil.h"

#include <SDL.h>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ZAV::System {
namespace {

using Test::CEnvironmentOverride;
using Test::CLogCapture;
using Test::CTempFolder;

const std::string kSubPath = "Tarnwick Studios/Hollow Manor/PE/";

TEST(SystemUtilitiesTest, AllUsersFolderDoesNotExistOnLinux)
{
    EXPECT_TRUE(GetSpecialFolderSubPath(ESpecialFolder::CommonAppData, kSubPath).empty());
}

struct SDocumentsCase {
    const char* name;
    std::optional<std::string> userDirs;
    std::string expectedBelowScratch;
};

const std::vector<SDocumentsCase> kDocumentsCases = {
    {"WithoutUserDirsFile", std::nullopt, "home/Documents"},
    {"BelowHome", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "home/Dokumente"},
    {"Absolute", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"@/papers\"\n", "papers"},
    {"WithoutDocumentsEntry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "home/Documents"},
};

TEST(SystemUtilitiesTest, DocumentsFolderFollowsTheUserDirsFile)
{
    for (const auto& testCase : kDocumentsCases) {
        SCOPED_TRACE(testCase.name);
        const CTempFolder scratch;
        const CEnvironmentOverride home("HOME", (scratch / "home").string());
        const CEnvironmentOverride config("XDG_CONFIG_HOME", (scratch / "config").string());
        const CEnvironmentOverride chosen("XDG_DOCUMENTS_DIR", std::nullopt);
        if (testCase.userDirs) {
            std::string text = *testCase.userDirs;
            const size_t at = text.find('@');
            if (at != std::string::npos)
                text.replace(at, 1, scratch.Path().string());
            scratch.Write("config/user-dirs.dirs", text);
        }
        EXPECT_EQ(GetMyDocumentsPath().string(), (scratch / testCase.expectedBelowScratch).string());
        EXPECT_FALSE(boost::filesystem::exists(GetMyDocumentsPath()));
    }
}

TEST(SystemUtilitiesTest, DocumentsFolderOfTheEnvironmentComesFirstWhenAbsolute)
{
    const CTempFolder scratch;
    const CEnvironmentOverride home("HOME", (scratch / "home").string());
    const CEnvironmentOverride config("XDG_CONFIG_HOME", (scratch / "config").string());
    scratch.Write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    {
        const CEnvironmentOverride chosen("XDG_DOCUMENTS_DIR", (scratch / "chosen").string());
        EXPECT_EQ(GetMyDocumentsPath().string(), (scratch / "chosen").string());
    }
    const CEnvironmentOverride relative("XDG_DOCUMENTS_DIR", std::string("relative/docs"));
    EXPECT_EQ(GetMyDocumentsPath().string(), (scratch / "home/Dokumente").string());
}

TEST(SystemUtilitiesTest, ModulePathIsTheRunningProgram)
{
    const boost::filesystem::path program = GetModuleFilePath();
    EXPECT_EQ(program, boost::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(GetModuleFolder(), program.parent_path());
}

TEST(SystemUtilitiesTest, CommandLineRunsThroughTheShellAndGivesItsStatus)
{
    const CTempFolder scratch;
    const std::string file = (scratch / "out.txt").string();
    EXPECT_EQ(RunCommandLine("printf '%s' \"$0\" > '" + file + "' && exit 3"), 3);
    EXPECT_EQ(scratch.Read("out.txt"), "sh");
    EXPECT_EQ(RunCommandLine("kill -9 $$"), -1);
}

// The game's threads hold its end requests back for the thread that answers them; a program the
// game starts gets the signal mask the game itself started with, through each way of starting one.
TEST(SystemUtilitiesTest, ProgramsStartWithTheSignalMaskTheGameStartedWith)
{
    ZAV_RUN_IN_OWN_PROCESS();
    const CTempFolder scratch;
    sigset_t start;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &start), 0);
    // One the game's parent held back stays held back in the programs.
    sigaddset(&start, SIGUSR2);
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &start, nullptr), 0);
    FS::KeepStartSignalMask(start);
    // As the system lists a process's held-back signals: one bit per signal, 16 hex digits.
    unsigned long long bits = 0;
    for (int signal = 1; signal <= 64; ++signal)
        if (sigismember(&start, signal) == 1)
            bits |= 1ULL << (signal - 1);
    char expected[40];
    std::snprintf(expected, sizeof expected, "\nSigBlk:\t%016llx\n", bits);
    sigset_t requests;
    sigemptyset(&requests);
    for (const int signal : {SIGINT, SIGHUP, SIGTERM})
        sigaddset(&requests, signal);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &requests, nullptr), 0);

    // The program reads its own status; the shell would not do, as it clears its mask first.
    struct SStarter {
        const char* name;
        std::function<void(const std::string& file)> start;
    };
    const std::vector<SStarter> starters = {
        {"start_program",
         [](const std::string& file) {
             StartProgram({"cp", "/proc/self/status", file});
         }},
        {"run_file",
         [&scratch](const std::string& file) {
             boost::filesystem::copy_file("/bin/cp", scratch / "copier");
             scratch.Write("copier.exe", "what the game names");
             FS::SetCurrentPath(scratch.Path());
             RunFile(FS::Path("copier.exe"), "/proc/self/status " + file);
         }},
    };
    for (const SStarter& starter : starters) {
        const std::string name = std::string(starter.name) + ".txt";
        starter.start((scratch / name).string());
        std::string status;
        ZAV::Test::WaitUntil([&] {
            status = scratch.Read(name);
            return status.find("\nSigCgt:") != std::string::npos;
        });
        EXPECT_NE(status.find(expected), std::string::npos) << starter.name << "\n" << status;
    }
    sigset_t after;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
    EXPECT_EQ(sigismember(&after, SIGTERM), 1) << "the starter gave its thread the start mask for good";
}

// A stand-in for xdg-open that writes its argument count and arguments into a pipe.
class CFakeLinkOpener {
public:
    CFakeLinkOpener() : path_("PATH", scratch_.Path().string() + ":" + CurrentPath())
    {
        const std::string pipe = (scratch_ / "calls").string();
        ::mkfifo(pipe.c_str(), 0600);
        const auto script =
            scratch_.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + pipe + "'\n");
        boost::filesystem::permissions(script, boost::filesystem::owner_all);
        // Opened before the opener runs, so its write finds a reader and the test never blocks.
        reader_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    }
    ~CFakeLinkOpener() { ::close(reader_); }

    // What the opener received; waits for it (a hang guard, not a measurement).
    std::string Received() const
    {
        constexpr int kHangGuardMilliseconds = 30 * 1000;
        std::string text;
        pollfd ready{reader_, POLLIN, 0};
        while (::poll(&ready, 1, kHangGuardMilliseconds) > 0) {
            char buffer[256];
            const ssize_t count = ::read(reader_, buffer, sizeof(buffer));
            if (count <= 0 && !text.empty())
                break;
            if (count > 0)
                text.append(buffer, static_cast<size_t>(count));
        }
        return text;
    }

private:
    static std::string CurrentPath()
    {
        const char* path = std::getenv("PATH");
        return path != nullptr ? path : "/usr/bin:/bin";
    }

    CTempFolder scratch_;
    CEnvironmentOverride path_;
    int reader_ = -1;
};

TEST(SystemUtilitiesTest, LinkGoesToTheOpenerAsOneTrimmedArgument)
{
    const CFakeLinkOpener opener;
    EXPECT_TRUE(OpenLink("  https://example.org/a b;rm -rf x  \n"));
    EXPECT_EQ(opener.Received(), "1\nhttps://example.org/a b;rm -rf x\n");
}

TEST(SystemUtilitiesTest, BlankLinkOpensNothing)
{
    EXPECT_FALSE(OpenLink(""));
    EXPECT_FALSE(OpenLink(" \t\r\n "));
}

// The nice value of every thread after a priority change; run in a child so that the test
// program keeps its own priority.
int CheckPriorityInChild()
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<pid_t> workerId{0};
    std::thread worker([&] {
        workerId = static_cast<pid_t>(::syscall(SYS_gettid));
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    });
    while (workerId == 0)
        std::this_thread::yield();

    // Below normal (2) where that lowers the priority, idle (3) in a process started lower still:
    // neither needs a privilege.
    constexpr int kBelowNormalNice = 10;
    constexpr int kIdleNice = 19;
    const bool belowNormalLowers = ::getpriority(PRIO_PROCESS, 0) <= kBelowNormalNice;
    const int nice = belowNormalLowers ? kBelowNormalNice : kIdleNice;
    int failures = 0;
    if (!SetProcessPriority(belowNormalLowers ? 2 : 3))
        failures |= 1;
    if (::getpriority(PRIO_PROCESS, 0) != nice ||
        ::getpriority(PRIO_PROCESS, static_cast<id_t>(workerId.load())) != nice)
        failures |= 2;
    if (SetProcessPriority(7) || ::getpriority(PRIO_PROCESS, 0) != nice)
        failures |= 4;
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_one();
    worker.join();
    return failures;
}

TEST(SystemUtilitiesTest, PriorityAppliesToEveryThreadAndUnknownLevelChangesNothing)
{
    // Forked from a process of its own: another case's threads (the video's, the audio's) could
    // hold the allocator's lock at the fork, and the child would wait for it for ever.
    ZAV_RUN_IN_OWN_PROCESS();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(CheckPriorityInChild());
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1: lowering refused, bit 2: a thread kept its priority, "
                                         "bit 4: level 7 accepted or applied";
}

// The test mode's low priority and the background mode lower the priority while they last and,
// whichever ends first, the last one's end gives back the priority found when the first began;
// the end of a mode that never began changes nothing. In a child that takes its nice value
// first; going back up needs a privilege, and where the child lacks it the refusal is logged.
TEST(SystemUtilitiesTest, LoweringModesGiveBackThePriorityTheFirstFound)
{
    ZAV_RUN_IN_OWN_PROCESS(); // forked from a process without other cases' threads
    const int start = std::max(::getpriority(PRIO_PROCESS, 0), 5);
    const std::string report = ZAV::Test::RunInChild([start] {
        if (::setpriority(PRIO_PROCESS, 0, start) != 0)
            return std::string("nice value not taken");
        const CLogCapture log;
        struct Step {
            const char* what;
            std::function<void()> call;
            int nice;
            bool givesBack = false; // raises the priority, which a child without the privilege may not
        };
        const Step steps[] = {
            {"background mode ended before it began", [] { SetBackgroundMode(false); }, start},
            {"low priority", [] { SetLowPriority(true); }, std::max(start, 10)},
            {"background mode", [] { SetBackgroundMode(true); }, 19},
            {"low priority ended", [] { SetLowPriority(false); }, 19},
            {"background mode ended", [] { SetBackgroundMode(false); }, start, true},
        };
        std::string found;
        bool refused = false;
        for (const Step& step : steps) {
            step.call();
            const int nice = ::getpriority(PRIO_PROCESS, 0);
            // A refusal is told from a change by the child's own try to go back.
            refused = step.givesBack && nice > start && ::setpriority(PRIO_PROCESS, 0, start) != 0;
            if (nice != step.nice && !refused)
                found += std::string(step.what) + ": nice value " + std::to_string(nice) + "; ";
        }
        if (log.Contains("Process priority not given back (nice value " + std::to_string(start) + ")") != refused)
            found += refused ? "the refusal was not logged" : "a refusal was logged";
        return found;
    });
    EXPECT_EQ(report, "") << "started at nice value " << start;
}

TEST(SystemUtilitiesTest, MessageBoxCaptionNamesTheApplication)
{
    const CEnvironmentOverride nonInteractive("ZAV_NONINTERACTIVE", "1");
    std::vector<std::string> shown;
    SetMessageBoxLogSink([&](const std::string& line) { shown.push_back(line); });
    SetMessageBoxOwnerProvider([] { return SMessageBoxOwner{"Hollow Manor", nullptr}; });
    EXPECT_EQ(ShowErrorMessage("The save is damaged.", "Error"), 0);
    EXPECT_EQ(ShowWarningMessage("Low memory.", "Warning"), 0);
    EXPECT_EQ(ShowInfoMessage("Saved.", "Info"), 0);
    SetMessageBoxOwnerProvider({});
    SetMessageBoxLogSink({});
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Error - Hollow Manor: The save is damaged.",
                                        "Warning - Hollow Manor: Low memory.", "Info - Hollow Manor: Saved."}));
}

TEST(SystemUtilitiesTest, WithoutGameWindowTheWindowQueriesAnswerNo)
{
    const CLogCapture log;
    EXPECT_EQ(GetGameWindowHandle(), nullptr);
    EXPECT_FALSE(IsGameWindowForeground());
    EXPECT_FALSE(IsCursorInClientArea());
    EXPECT_TRUE(log.Contains("Assertion failed: (window != nullptr)")) << log.Text();
    SIntPoint point{3, 4};
    EXPECT_FALSE(ClientToScreen(point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);
}

// The headless platform instance with a real SDL window standing in for the game window.
class CPlatformWithWindow : public Test::CHeadlessNRE {
public:
    CPlatformWithWindow() : CHeadlessNRE(L"/") {}
    void Adopt(SDL_Window* window) { window_ = window; }
};

std::unique_ptr<NRE_ImplCommon> MakePlatformWithWindow()
{
    return std::make_unique<CPlatformWithWindow>();
}

TEST(SystemUtilitiesTest, WindowQueriesFollowTheGameWindowAndThePointer)
{
    ZAV_REQUIRE_DISPLAY();
    ASSERT_EQ(ZAV::Test::StartVideo(), "");
    constexpr int kLeft = 100;
    constexpr int kTop = 60;
    SDL_Window* window = SDL_CreateWindow("game", kLeft, kTop, 320, 200, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const NRE_ImplFactory previous = NRE_SetImplFactory(&MakePlatformWithWindow);
    NRE* nre = NRE_Create();
    auto* platform = dynamic_cast<CPlatformWithWindow*>(nre);
    ASSERT_NE(platform, nullptr);
    platform->Adopt(window);
    SDL_PumpEvents();

    EXPECT_EQ(GetGameWindowHandle(), window);
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    SIntPoint point{5, 7};
    EXPECT_TRUE(ClientToScreen(point));
    EXPECT_EQ(point.x, left + 5);
    EXPECT_EQ(point.y, top + 7);

    // The pointer is in the client area when the platform says it entered the window: another
    // test program's window may lie over this one for a moment, raised it is on top.
    const auto pointerAtRestInside = [&] {
        SDL_RaiseWindow(window);
        SDL_WarpMouseGlobal(left + 10, top + 10);
        SDL_PumpEvents();
        return IsCursorInClientArea();
    };
    const auto cursorInClientArea = [] {
        SDL_PumpEvents();
        return IsCursorInClientArea();
    };
    EXPECT_TRUE(ZAV::Test::WaitUntil(pointerAtRestInside));
    // A window shown over it under the resting pointer: the position still lies inside.
    SDL_Window* cover = SDL_CreateWindow("cover", left, top, 320, 200, SDL_WINDOW_SHOWN);
    ASSERT_NE(cover, nullptr) << SDL_GetError();
    EXPECT_TRUE(ZAV::Test::WaitUntil([&] { return !cursorInClientArea(); }));
    SDL_DestroyWindow(cover);
    EXPECT_TRUE(ZAV::Test::WaitUntil(pointerAtRestInside));
    SDL_WarpMouseGlobal(left + 400, top + 10);
    SDL_PumpEvents();
    EXPECT_FALSE(IsCursorInClientArea());

    platform->Adopt(nullptr);
    nre->System_Release();
    NRE_SetImplFactory(previous);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each query connects to the display for itself; a busy X server is asked again.
int AskTheDisplay(int (*query)())
{
    int answer = 0;
    ZAV::Test::RetryWhileDisplayBusy([&] {
        answer = query();
        return answer != 0;
    });
    return answer;
}

TEST(SystemUtilitiesTest, ScreenSizesAreReadWithoutAWindowAndLeaveVideoAsItWas)
{
    ZAV_RUN_IN_OWN_PROCESS();
    ZAV_REQUIRE_DISPLAY();
    const int width = AskTheDisplay(&GetDesktopWidth);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_GT(width, 0) << "the X display kept refusing SDL";
    const int height = AskTheDisplay(&GetDesktopHeight);
    EXPECT_GT(height, 0);
    const int workAreaWidth = AskTheDisplay(&GetWorkAreaWidth);
    EXPECT_GT(workAreaWidth, 0);
    EXPECT_LE(workAreaWidth, width);
    EXPECT_EQ(IsPortraitScreen(), width < height);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(SystemUtilitiesTest, ClipboardKeepsItsTextWhenGivenNothing)
{
    ZAV_REQUIRE_DISPLAY();
    ASSERT_EQ(ZAV::Test::StartVideo(), "");
    CopyTextToClipboard("Ключ 🗝");
    EXPECT_EQ(GetClipboardText(), "Ключ 🗝");
    CopyTextToClipboard("");
    EXPECT_EQ(GetClipboardText(), "Ключ 🗝");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SystemUtilitiesTest, ClipboardIsEmptyWithoutVideo)
{
    ZAV_RUN_IN_OWN_PROCESS();
    CopyTextToClipboard("lost");
    EXPECT_EQ(GetClipboardText(), "");
}

} // namespace
} // namespace ZAV::System
