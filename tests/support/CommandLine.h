#pragma once

#include <sys/types.h>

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

// How StartProgram starts a program.
struct SProgramStart {
    std::string folder = ""; // where it runs; "" for this process's folder
    bool quiet = false;      // its standard output and error go to /dev/null
    // It gets SIGTERM when the thread that started it ends: a helper left behind (a file system's
    // driver) would otherwise outlive its test.
    bool endsWithItsStarter = false;
};

// Starts the program (the first word: a path, or a name looked up on PATH) with the other words
// as its arguments, no shell seeing them; its process id, or -1. Between the fork and the exec the
// child makes system calls only (no allocation, no lock), so it is safe to start from a process
// with other threads.
pid_t StartProgram(std::vector<std::string> words, const SProgramStart& how = {});

// Waits for the process; true when it ended by itself with exit code 0.
bool EndedWell(pid_t process);

// The words as the array of pointers ended by a null that exec and posix_spawn take; they point
// into `words`, which outlives them.
std::vector<char*> ArgumentPointers(std::vector<std::string>& words);

} // namespace ZAV::Test
