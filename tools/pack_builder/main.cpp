#include "Strings/StringUtils.h"
#include "core/nrePackPassword.h"
#include "core/nrePackWriter.h"
#include "src/FileLock.h"
#include "src/FileSystem.h"
#include "src/ZipEntryInfo.h"
#ifdef ZAV_TEST_SEAMS
#include "Engine/StepPause.h"
#endif

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;

constexpr const char* kTemporarySuffix = ".tmp.";
// As many links as the system follows in one path before it gives up.
constexpr int kMostLinksFollowed = 40;

constexpr const char* kUsage =
    "usage: pack_builder <content folder> <output.pak> [--password-file <file> | --build-password]\n"
    "                    [--prefix <folder>]\n"
    "       pack_builder --help\n"
    "Every file below the content folder is stored under the pack key of its path relative to\n"
    "the folder, with the prefix folder in front when one is given (\"--prefix assets\" for a\n"
    "game's assets folder). The password is read from the first line of the password file (never\n"
    "from the command line, where other users could see it), or is the one this build was made\n"
    "with (ZAV_PACK_PASSWORD); without either the entries are not encrypted.\n";

std::string ReadPassword(const fs::path& file)
{
    std::string text = FS::ReadFileToString(file);
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

struct SOptions {
    fs::path folder;
    fs::path output;
    std::string password;
    std::string prefix;
};

// False on a command line this tool does not understand.
bool ReadOptions(int argc, char** argv, SOptions& options)
{
    if (argc < 3)
        return false;
    options.folder = argv[1];
    options.output = argv[2];
    bool passwordGiven = false;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--password-file" && i + 1 < argc && !passwordGiven) {
            options.password = ReadPassword(argv[++i]);
            passwordGiven = true;
        } else if (option == "--build-password" && !passwordGiven) {
            options.password = NRE_BuildPackPassword();
            passwordGiven = true;
        } else if (option == "--prefix" && i + 1 < argc) {
            options.prefix = fs::path(argv[++i]).generic_string();
            while (!options.prefix.empty() && options.prefix.back() == '/')
                options.prefix.pop_back();
        } else {
            return false;
        }
    }
    return true;
}

// A temporary pack of this tool's naming, "<pack>.tmp.<process id>" beside the pack: a live run's
// or a stopped one's, never content.
bool IsTemporaryPackOf(const fs::path& file, const fs::path& pack)
{
    const std::string name = file.filename().string();
    const std::string start = pack.filename().string() + kTemporarySuffix;
    if (name.size() == start.size() || !name.starts_with(start) ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    boost::system::error_code error;
    return fs::equivalent(fs::absolute(file).parent_path(), fs::absolute(pack).parent_path(), error);
}

// Paths relative to the folder, "/"-separated, sorted so that a pack's layout is reproducible; the
// pack (at the output path, or the file a link there names) and temporary packs are not content.
std::vector<std::string> ContentFiles(const fs::path& folder, const fs::path& output, const fs::path& target)
{
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        boost::system::error_code error;
        if (fs::is_regular_file(it->status()) && !fs::equivalent(it->path(), target, error) &&
            !IsTemporaryPackOf(it->path(), target) && !IsTemporaryPackOf(it->path(), output)) {
            files.push_back(fs::relative(it->path(), folder).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The file the output path names: through a link there (and any link it names in turn, as many
// as the system follows), so that the link's target is the pack replaced and the link stays.
fs::path FollowedOutput(const fs::path& output)
{
    fs::path at = output;
    for (int links = 0; fs::is_symlink(at); ++links) {
        if (links == kMostLinksFollowed)
            throw std::runtime_error(output.string() + " - " + std::strerror(ELOOP));
        const fs::path named = fs::read_symlink(at);
        at = named.is_absolute() ? named : at.parent_path() / named;
    }
    return at;
}

// The temporary pack a signal that stops the run removes: set once the file is this run's, with
// its name made beforehand so that the handler only has to remove it; cleared once the file has
// the pack's name.
std::atomic<const char*> stoppedRunsPack{nullptr};

extern "C" void RemoveTemporaryPackAndStop(int signal)
{
    if (const char* pack = stoppedRunsPack.load())
        ::unlink(pack);
    // Ended by the signal itself, so that whoever started the tool sees why it ended.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A run stopped from the terminal, by the system or by a build system's cancel removes what it
// was writing. A signal ignored when the tool starts (nohup, a background job of a script) stays
// ignored.
void RemoveTemporaryPackWhenStopped()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_DFL)
            continue;
        struct sigaction stop {};
        stop.sa_handler = &RemoveTemporaryPackAndStop;
        sigemptyset(&stop.sa_mask);
        ::sigaction(signal, &stop, nullptr);
    }
}

// The pack is written beside the file it replaces and renamed over it when whole: a run that
// fails, or is stopped, leaves no pack, and an earlier one as it was. The new pack takes the
// earlier one's mode, and its owner where this user may give it.
class CPackBeingWritten {
public:
    explicit CPackBeingWritten(const fs::path& target) : target_(target), path_(FS::TemporarySavePath(target))
    {
        // Locked while this run writes it: a later run takes a temporary pack whose lock is free for
        // a stopped run's and removes it, whatever its process id names now (another process, or
        // one of another PID namespace).
        fd_ = FS::OpenLockedTemporary(path_);
        if (fd_ < 0)
            return;
        stoppedRunsPack.store(path_.c_str());
        struct stat replaced {};
        if (::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
            // The mode after the owner, whose change may clear some of its bits.
            if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0)
                static_cast<void>(::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid));
            FS::GiveSavedFileMode(fd_, replaced.st_mode & 07777);
        }
    }
    ~CPackBeingWritten()
    {
        if (fd_ < 0)
            return;
        if (!placed_)
            ::unlink(path_.c_str());
        stoppedRunsPack.store(nullptr);
        ::close(fd_);
    }
    CPackBeingWritten(const CPackBeingWritten&) = delete;
    CPackBeingWritten& operator=(const CPackBeingWritten&) = delete;

    int Fd() const { return fd_; }
    // False when the pack could not be flushed; a rename that fails throws.
    bool Place()
    {
        if (::fsync(fd_) != 0)
            return false;
        fs::rename(path_, target_);
        placed_ = true;
        stoppedRunsPack.store(nullptr);
        return true;
    }

private:
    fs::path target_;
    fs::path path_;
    int fd_ = -1;
    bool placed_ = false;
};

#ifdef ZAV_TEST_SEAMS
// The tests stop a run while it writes: ZAV_TEST_PACK_BUILDER_PAUSE set to "entry:<file>" makes
// the file once the first entry is in the temporary pack, and waits while it exists.
void PassFirstEntry()
{
    const std::string file = ZAV::StepPauseFile("ZAV_TEST_PACK_BUILDER_PAUSE", "entry");
    if (!file.empty())
        ZAV::PauseUntilFileRemoved(file);
}
#endif

int Build(const SOptions& options)
{
    const fs::path& folder = options.folder;
    const fs::path& output = options.output;
    const std::string& password = options.password;
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "%s - not a folder\n", folder.string().c_str());
        return 1;
    }
    const fs::path target = fs::absolute(FollowedOutput(output));
    if (fs::is_directory(target)) {
        std::fprintf(stderr, "%s - a folder, not a pack\n", output.string().c_str());
        return 1;
    }
    // What stopped runs left beside the pack (beside a link at the output too, where an earlier
    // version wrote) goes; a live run's stays.
    FS::RemoveTemporaryCopiesOfEndedRuns(target);
    if (fs::is_symlink(output))
        FS::RemoveTemporaryCopiesOfEndedRuns(fs::absolute(output));
    RemoveTemporaryPackWhenStopped();
    CPackBeingWritten pack(target);
    if (pack.Fd() < 0) {
        std::fprintf(stderr, "%s - can't create the pack\n", output.string().c_str());
        return 1;
    }
    nrePackWriter writer(pack.Fd(), password);
    if (!writer.IsOpen()) {
        std::fprintf(stderr, "%s - can't create the pack\n", output.string().c_str());
        return 1;
    }
    const std::vector<std::string> files = ContentFiles(folder, output, target);
    for (const std::string& file : files) {
        // Told from its size before a byte of it is read.
        if (const uintmax_t fileSize = fs::file_size(folder / file); fileSize > ZAV::kMaxZipEntrySize) {
            std::fprintf(stderr, "%s - %ju bytes, and a pack holds files of less than 4 GiB\n", file.c_str(),
                         fileSize);
            return 1;
        }
        uint64_t size = 0;
        const auto bytes = FS::ReadWholeFile(folder / file, &size);
        const std::string name = options.prefix.empty() ? file : options.prefix + "/" + file;
        if (!writer.Add(name, bytes.get(), size)) {
            std::fprintf(stderr, "%s - can't be added to the pack\n", file.c_str());
            return 1;
        }
#ifdef ZAV_TEST_SEAMS
        if (&file == &files.front())
            PassFirstEntry();
#endif
    }
    if (!writer.Close() || !pack.Place()) {
        std::fprintf(stderr, "%s - can't complete the pack\n", output.string().c_str());
        return 1;
    }
    std::printf("%s: %zu files%s\n", output.string().c_str(), files.size(),
                password.empty() ? ", not encrypted" : "");
    return 0;
}

bool IsHelpRequest(int argc, char** argv)
{
    return argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
}

} // namespace

int main(int argc, char** argv)
{
    // Asked for, the usage is the answer: standard output and success, as the game program does.
    if (IsHelpRequest(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        SOptions options;
        if (!ReadOptions(argc, argv, options)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return Build(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
