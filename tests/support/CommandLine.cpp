#include "support/CommandLine.h"

#include "support/TempFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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
    const CTempFolder folder;
    const std::string redirected = commandLine + " >" + ShellQuoted((folder / "out.txt").string()) + " 2>" +
                                   ShellQuoted((folder / "err.txt").string());
    const int status = std::system(redirected.c_str());
    SCommandRun run;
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
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0)
            ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ZAV::Test
