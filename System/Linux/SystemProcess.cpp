// Starting programs and the process's scheduling priority.
#include "System/Linux/SystemUtilities.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashSignalHandler.h"
#include "src/ProgramStart.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ZAV::System {

namespace {

constexpr const char* kLinkOpener = "xdg-open";
constexpr const char* kShell = "/bin/sh";
constexpr const char* kThreadsFolder = "/proc/self/task";

enum EPriorityLevel : int {
    kNormalPriority = 0,
    kAboveNormalPriority = 1,
    kBelowNormalPriority = 2,
    kIdlePriority = 3,
    kHighPriority = 4,
    kBackgroundBegin = 5,
    kBackgroundEnd = 6,
};

// Nice values standing for the priority classes.
constexpr int kNiceNormal = 0;
constexpr int kNiceAboveNormal = -5;
constexpr int kNiceBelowNormal = 10;
constexpr int kNiceIdle = 19;
constexpr int kNiceHigh = -10;

std::optional<int> NiceValueFor(int level)
{
    switch (level) {
    case kNormalPriority:
    case kBackgroundEnd: return kNiceNormal;
    case kAboveNormalPriority: return kNiceAboveNormal;
    case kBelowNormalPriority: return kNiceBelowNormal;
    case kIdlePriority:
    case kBackgroundBegin: return kNiceIdle;
    case kHighPriority: return kNiceHigh;
    default: return std::nullopt;
    }
}

// Linux keeps a nice value per thread, so every thread of the process is set.
std::vector<pid_t> ThreadIds()
{
    std::vector<pid_t> ids;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator entry(kThreadsFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        try {
            ids.push_back(static_cast<pid_t>(std::stol(entry->path().filename().string())));
        } catch (const std::exception&) {
        }
    }
    if (ids.empty())
        ids.push_back(::getpid());
    return ids;
}

int WaitForExit(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int StartProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return EINVAL;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const FS::CStandardStreamsOnly files;
    const int error = ::posix_spawnp(&child, argv.front(), files.Get(), nullptr, argv.data(), environ);
    if (error != 0)
        return error;
    // The program may run as long as it likes (a browser); reap it without holding the game up.
    std::thread([child] {
        PrepareThreadForCrashReports();
        WaitForExit(child);
    }).detach();
    return 0;
}

bool OpenLink(const std::string& link)
{
    const std::string trimmed = TrimCopy(link);
    if (trimmed.empty())
        return false;
    const int error = StartProgram({kLinkOpener, trimmed});
    if (error != 0) {
        CLog::GetInstance().Error(trimmed + " - link not opened: " + kLinkOpener +
                                  " cannot start: " + std::strerror(error));
        return false;
    }
    return true;
}

int RunCommandLine(const std::string& command)
{
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const FS::CStandardStreamsOnly files;
    const int error = ::posix_spawn(&child, kShell, files.Get(), nullptr, const_cast<char* const*>(argv), environ);
    if (error != 0) {
        CLog::GetInstance().Error(std::string("Command not run: ") + kShell +
                                  " cannot start: " + std::strerror(error));
        return -1;
    }
    return WaitForExit(child);
}

bool SetProcessPriority(int level)
{
    const std::optional<int> nice = NiceValueFor(level);
    if (!nice)
        return false;
    int refusal = 0;
    for (const pid_t thread : ThreadIds()) {
        // A thread that ended since the listing (ESRCH) needs no priority.
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), *nice) != 0 && errno != ESRCH)
            refusal = errno;
    }
    if (refusal != 0) {
        CLog::GetInstance().Warning("Process priority not set to level " + std::to_string(level) + ": " +
                                    std::strerror(refusal) + " (raising it needs a privilege).");
    }
    return refusal == 0;
}

void SetLowPriority(bool on)
{
    SetProcessPriority(on ? kBelowNormalPriority : kNormalPriority);
}

void SetBackgroundMode(bool on)
{
    SetProcessPriority(on ? kBackgroundBegin : kBackgroundEnd);
}

} // namespace ZAV::System
