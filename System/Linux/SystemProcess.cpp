// Starting programs: links, command lines.
#include "System/Linux/SystemUtilities.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "System/Linux/CrashSignalHandler.h"
#include "src/ProgramStart.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The process's environment; both spawns pass it, so each child gets the game's environment
// variables.
extern char** environ;

namespace ZAV::System {

namespace {

// The program is named without a path because posix_spawnp looks it up through PATH.
constexpr const char* kLinkOpener = "xdg-open";
// An absolute path, because posix_spawn does not search PATH.
constexpr const char* kShell = "/bin/sh";

// Waits for the child to end and returns its exit status. It returns -1 when the child was ended
// by a signal or waitpid fails for any reason but EINTR. EINTR just waits again.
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
    // With no arguments there is no program to name. EINVAL is an errno value, so callers can pass
    // it to strerror as OpenLink does.
    if (arguments.empty())
        return EINVAL;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    const FS::CStandardStreamsOnly files;
    const FS::CStartSignalMask startMask;
    // posix_spawnp returns its error number instead of setting errno.
    const int error = ::posix_spawnp(&child, argv.front(), files.Get(), nullptr, argv.data(), environ);
    if (error != 0)
        return error;
    // The program may run as long as it likes (a browser); reap it without holding the game up.
    std::thread([child] {
        PrepareThreadForCrashReports();
        WaitForExit(child);
    }).detach();
    // 0 means the program was started, not that it succeeded.
    return 0;
}

bool OpenLink(const std::string& link)
{
    // A link of only whitespace becomes empty and is refused without starting anything.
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
    // The command is run as shell text, so quoting, pipes and redirections in it are interpreted.
    // "sh" is only the child's argv[0].
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const FS::CStandardStreamsOnly files;
    const FS::CStartSignalMask startMask;
    const int error = ::posix_spawn(&child, kShell, files.Get(), nullptr, const_cast<char* const*>(argv), environ);
    if (error != 0) {
        CLog::GetInstance().Error(std::string("Command not run: ") + kShell +
                                  " cannot start: " + std::strerror(error));
        // -1 also comes back from WaitForExit when the shell is killed by a signal, so callers
        // cannot tell the two cases apart.
        return -1;
    }
    // Blocks the caller until the shell ends. For a command "exit 3" the result is 3.
    return WaitForExit(child);
}

} // namespace ZAV::System
