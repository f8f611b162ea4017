/*
 * Starts a program and waits for it to end. An archive whose extension is ".zip" in any case is
 * first unpacked into a private temporary folder, and the program named after the archive's stem
 * is made executable and run from there. Any other file's stem names a program in the current
 * folder. RunProgram splits the argument text, spawns the program with the standard streams given
 * by CStandardStreamsOnly, and counts only an exit status of 0 as success. A missing file throws,
 * while every other failure is logged and returns false.
 */
#include "src/FileSystem.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/ArchiveHelpers.h"
#include "src/ProgramStart.h"
#include "src/ZAVException.h"

#include <boost/filesystem/operations.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

// The POSIX process environment, handed on unchanged to the spawned program.
extern char** environ;

namespace FS {

namespace {

constexpr std::string_view kFileSystemRunModule = ZAV_LOG_MODULE("src/FileSystem");
constexpr std::string_view kArchiveExtension = ".zip";
// Programs that ship for Linux carry no extension of their own.
constexpr std::string_view kProgramExtension = "";

// Blanks separate arguments; double quotes group blanks into one argument and are dropped.
std::vector<std::string> SplitArguments(const std::string& arguments)
{
    std::vector<std::string> split;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    // `a "b c" ""` gives "a", "b c" and an empty argument: a quote marks an argument even with
    // nothing inside it. An unclosed quote runs to the end.
    for (const char c : arguments) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) {
                split.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument) {
        split.push_back(std::move(current));
    }
    return split;
}

// Whatever an archive made on Windows says, the program unpacked from it has to be executable.
void MakeExecutable(const Path& program)
{
    boost::system::error_code ignored;
    boost::filesystem::permissions(ToDiskPath(program),
                                   boost::filesystem::owner_exe | boost::filesystem::add_perms, ignored);
}

} // namespace

bool IsArchiveToRun(const Path& path)
{
    // The extension is lowered first, so "GAME.ZIP" is run as an archive too.
    return ZAV::ToLowerUtf8(ToString(GetExtension(path))) == kArchiveExtension;
}

Path ProgramNameOf(const Path& path)
{
    return Path(ToString(GetStem(path)) + std::string(kProgramExtension));
}

bool RunProgram(const Path& program, const std::string& arguments)
{
    const std::string programText = ToDiskPath(program).string();
    std::vector<std::string> words = SplitArguments(arguments);
    std::vector<char*> argv;
    // The argv array must hold char*, so the path's text is cast. Both programText and words stay
    // alive until the spawn is over.
    argv.push_back(const_cast<char*>(programText.c_str()));
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The exec family needs argv to end with a null pointer.
    argv.push_back(nullptr);

    pid_t child = 0;
    const CStandardStreamsOnly files;
    // posix_spawn returns its error number instead of setting errno, so that number is what gets
    // reported.
    const int failed = posix_spawn(&child, programText.c_str(), files.Get(), nullptr, argv.data(), environ);
    if (failed != 0) {
        ZAV::CLog::GetInstance().Error(programText + " - can't run: " + std::strerror(failed));
        return false;
    }
    int status = 0;
    // A wait cut short by a signal is retried, since the child is still running.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            ZAV::CLog::GetInstance().Error(programText + " - lost track of the program: " + std::strerror(errno));
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    ZAV::CLog::GetInstance().Error(
        programText + (WIFEXITED(status) ? " - ended with status " + std::to_string(WEXITSTATUS(status))
                                         : std::string(" - ended by a signal")));
    return false;
}

bool RunFile(const Path& path, const std::string& arguments)
{
    if (!Exists(path)) {
        ZAV::ThrowLocated(kFileSystemRunModule, ToString(path) + " - file doesn't exists.");
    }
    if (IsArchiveToRun(path)) {
        // The scratch folder stays alive until RunProgram has waited for the program to end.
        const CPrivateTemporaryFolder scratch;
        // A damaged archive, a cut-short entry included, runs nothing.
        try {
            ZAV::ExtractArchive(path, scratch.Folder(), false);
        } catch (const ZAV::ZAVException& error) {
            ZAV::CLog::GetInstance().Error(ToString(path) +
                                           " - not run: " + ZAV::WithoutSourceLocations(error.what()));
            return false;
        }
        const Path program = scratch.Folder() / ProgramNameOf(path);
        // A failure to set the mode is ignored here; a program that still can't run shows up as
        // posix_spawn's logged error.
        MakeExecutable(program);
        return RunProgram(program, arguments);
    }
    // The folder and the extension of the given path play no part: the program lies in the
    // current folder under the file's stem.
    return RunProgram(GetCurrentPath() / ProgramNameOf(path), arguments);
}

} // namespace FS
