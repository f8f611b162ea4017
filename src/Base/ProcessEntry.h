#pragma once

#include <string>

namespace ZAV {

// The program's arguments after its name, each followed by one blank, the last blank dropped.
std::string JoinProgramArguments(int argc, const char* const* argv);

// Runs the game from construction to shutdown with the command line (trimmed and lower-cased
// here, so switches may be written in any letter case). 0 when it ran, or did not start; 1 when
// something was thrown out of it, after a box "Error" and a log line.
int RunGameProcess(const std::string& commandLine);

// A script error ends the process at once with exit code 1, after its report is in the log.
[[noreturn]] void EndProcessAfterScriptError();

} // namespace ZAV
