#pragma once

#include <string>

namespace ZAV {

// The program's arguments after its name, each followed by one blank, the last blank dropped.
std::string JoinProgramArguments(int argc, const char* const* argv);

// Runs the game from construction to shutdown with the command line (trimmed and lower-cased
// here, so switches may be written in any letter case), or answers --help and --version.
// 0 when it ran (or answered); 1 when it did not start, or something was thrown out of it
// (after a box "Error" and a log line); 2 for a word that is no switch, with the usage; 3 when
// another copy of the game runs on the storage folder (a box, and no file touched).
int RunGameProcess(const std::string& commandLine);

// A script error ends the process at once with exit code 1, after its report is in the log.
[[noreturn]] void EndProcessAfterScriptError();

} // namespace ZAV
