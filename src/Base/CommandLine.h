#pragma once

#include <string>

namespace ZAV {

// What the program's command line asks for. The text is the trimmed, lower-cased command line;
// every word must be one of the known switches.
struct SCommandLineRequest {
    enum class EKind { Play, Help, Version, Wrong };
    EKind kind = EKind::Play;
    // The first word that is no switch of the program, for Wrong.
    std::string wrongWord;
};

SCommandLineRequest ReadCommandLine(const std::string& switches);

// The switches, the environment variables, the folders and the exit codes, for --help.
std::string UsageText();
// "zavgame <version>, built <date>".
std::string VersionText();

// The exit codes of the program.
constexpr int kExitPlayed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitWrongCommandLine = 2;
constexpr int kExitAlreadyRunning = 3;

} // namespace ZAV
