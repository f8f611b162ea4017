/*
 * Runs outside programs for tests in two ways: through the shell, capturing their output in files,
 * or through fork and exec without a shell. When started directly, the child can change folder,
 * silence its output, or be tied to the starter's life. EndedWell waits for a started process and
 * reports a clean exit.
 */
#include "support/CommandLine.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace ZAV::Test {

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

SCommandRun RunCommandLine(const std::string& commandLine)
{
    // The folder is only read before the function returns, and it is removed with all files in it
    // when it goes out of scope.
    const CTempFolder folder;
    const std::string redirected = commandLine + " >" + ShellQuoted((folder / "out.txt").string()) + " 2>" +
                                   ShellQuoted((folder / "err.txt").string());
    const int status = std::system(redirected.c_str());
    SCommandRun run;
    // Ended by a signal, or if system failed, exitCode stays -1.
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.output = folder.Read("out.txt");
    run.errorOutput = folder.Read("err.txt");
    return run;
}

bool RunProgramIn(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return EndedWell(StartProgram(std::move(words), {.folder = folder}));
}

pid_t StartProgram(std::vector<std::string> words, const SProgramStart& how)
{
    if (words.empty())
        return -1;
    // argv is built before the fork, from a vector this function owns by value, so its pointers
    // stay valid in the child.
    const std::vector<char*> argv = ArgumentPointers(words);
    const pid_t child = ::fork();
    if (child == 0) {
        if (how.endsWithItsStarter)
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (how.quiet) {
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
        }
        // A failed chdir, or an exec that returns, reaches _exit(127). _exit skips the atexit
        // handlers and stdio buffers copied from the parent.
        if (how.folder.empty() || ::chdir(how.folder.c_str()) == 0)
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

bool EndedWell(pid_t process)
{
    if (process <= 0)
        return false;
    int status = 0;
    // A signal that interrupts the wait (EINTR) only retries it. Any other error reports failure.
    while (::waitpid(process, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    // The pointers go into each string's buffer, so `words` must not be resized or have its
    // strings changed in length while they are in use.
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace ZAV::Test
