#pragma once

#include <string>
#include <vector>

namespace ZAV::Test {

// How a program started from a command line ended, and what it wrote.
struct SCommandRun {
    int exitCode = -1; // -1 when it did not end by itself
    std::string output;
    std::string errorOutput;
};

// The text as one word of a shell's command line, whatever it holds.
std::string ShellQuoted(const std::string& text);

// Runs the command line through the shell, as a person types it, with its standard output and
// standard error captured.
SCommandRun RunCommandLine(const std::string& commandLine);

// Runs the program (its path) with the arguments inside `folder`, no shell seeing them, its outputs
// going where this process's go; true when it ended by itself with exit code 0.
bool RunProgramIn(const std::string& folder, const std::string& program,
                  const std::vector<std::string>& arguments);

} // namespace ZAV::Test
