#include "support/CommandLine.h"

#include "support/TempFolder.h"

#include <sys/wait.h>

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

} // namespace ZAV::Test
