#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/ArchiveHelpers.h"

#include <boost/filesystem/operations.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr std::string_view kModule = "..\\..\\Helpers\\FileUtilities";
constexpr std::string_view kFileSystemModule = "..\\..\\src\\FileSystem";
constexpr std::string_view kArchiveExtension = ".zip";
// Programs that ship for Linux carry no extension of their own.
constexpr std::string_view kProgramExtension = "";
constexpr auto kCopiedProgramPermissions = boost::filesystem::owner_all;

// Blanks separate arguments; double quotes group blanks into one argument and are dropped.
std::vector<std::string> SplitArguments(const std::string& arguments) {
    std::vector<std::string> split;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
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

// Starts the program with an argument vector (no shell ever sees the text) and waits for it.
void RunProgram(const FS::Path& program, const std::string& arguments) {
    const std::string programText = FS::ToDiskPath(program).string();
    std::vector<std::string> words = SplitArguments(arguments);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programText.c_str()));
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    const int failed = posix_spawn(&child, programText.c_str(), nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        ZAV::CLog::GetInstance().Error(programText + " - can't run: " + std::strerror(failed));
        return;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

bool IsArchive(const FS::Path& path) {
    return ZAV::ToLowerUtf8(FS::ToString(FS::GetExtension(path))) == kArchiveExtension;
}

FS::Path ProgramName(const FS::Path& path) {
    return FS::Path(FS::ToString(FS::GetStem(path)) + std::string(kProgramExtension));
}

// A private folder for unpacked and copied programs, removed with its content on every exit.
class CScratchFolder {
public:
    CScratchFolder() : path_(FS::CreatePrivateTemporaryFolder()) {}
    ~CScratchFolder() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path_, ignored);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const FS::Path& Path() const { return path_; }

private:
    FS::Path path_;
};

void RunFromDisk(const FS::Path& path, const std::string& arguments) {
    if (IsArchive(path)) {
        const CScratchFolder scratch;
        ZAV::ExtractArchive(path, scratch.Path(), false);
        RunProgram(scratch.Path() / ProgramName(path), arguments);
        return;
    }
    // The folder and the extension of the given path play no part: the program lies in the
    // current folder under the file's stem.
    RunProgram(FS::GetCurrentPath() / ProgramName(path), arguments);
}

void RunFromPack(const FS::Path& path, const std::string& arguments) {
    const CScratchFolder scratch;
    if (IsArchive(path)) {
        const FS::Path copy = scratch.Path() / (FS::ToString(FS::GetStem(path)) + std::string(kArchiveExtension));
        ZAV::CopyResourceFile(path, copy);
        ZAV::ExtractArchive(copy, scratch.Path(), false);
        FS::RemoveFile(copy);
        RunProgram(scratch.Path() / ProgramName(path), arguments);
        return;
    }
    const FS::Path copy = scratch.Path() / FS::MakeTemporaryName();
    ZAV::CopyResourceFile(path, copy);
    boost::filesystem::permissions(copy, kCopiedProgramPermissions);
    RunProgram(copy, arguments);
}

} // namespace

namespace ZAV {

void RunFile(const FS::Path& path, const std::string& arguments) {
    if (FS::Exists(path)) {
        RunFromDisk(path, arguments);
        return;
    }
    if (!ExistsOnDiskOrInPack(path)) {
        ReportError(kModule, FS::ToString(path) + " - file doesn't exists.");
        return;
    }
    RunFromPack(path, arguments);
}

} // namespace ZAV

namespace FS {

void RunFile(const Path& path, const std::string& arguments) {
    if (!Exists(path)) {
        ZAV::ThrowLocated(kFileSystemModule, ToString(path) + " - file doesn't exists.");
    }
    RunFromDisk(path, arguments);
}

} // namespace FS
