// What processes killed while they wrote into a folder the player owns left there.
#include "src/FileSystem.h"

#include "src/FileDescriptor.h"
#include "src/FileLock.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>

namespace FS {

namespace {

namespace fs = boost::filesystem;

constexpr std::string_view kTemporarySuffix = ".tmp.";
constexpr std::size_t kRandomPartLength = 6;
// Far longer than a folder being made goes without its lock file, with room for the clock of a
// file server that is behind or ahead.
constexpr std::chrono::seconds kLongestMaking = std::chrono::hours(1);

// The process id that the text starts with, and the rest after it.
std::optional<pid_t> LeadingProcess(std::string_view text, std::string_view& rest)
{
    pid_t process = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), process);
    if (error != std::errc() || end == text.data() || process <= 0)
        return std::nullopt;
    rest = text.substr(static_cast<std::size_t>(end - text.data()));
    return process;
}

// The process of a private folder's name (".zav-42-Ab3xYz": 42), or of one being made
// (".zav-new-42-Ab3xYz").
std::optional<pid_t> ProcessOfPrivateFolder(std::string_view name)
{
    const std::string_view start =
        name.starts_with(kNewPrivateFolderStart) ? kNewPrivateFolderStart : kPrivateFolderStart;
    if (!name.starts_with(start))
        return std::nullopt;
    std::string_view rest;
    const std::optional<pid_t> process = LeadingProcess(name.substr(start.size()), rest);
    if (!process || rest.size() != kRandomPartLength + 1 || rest.front() != '-')
        return std::nullopt;
    return process;
}

bool IsFolderNotLink(const Path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFileNotLink(const Path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the file or folder at the path has been left unchanged for longer than `span`.
bool IsUnchangedFor(const Path& path, std::chrono::seconds span)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && std::time(nullptr) - info.st_mtime > span.count();
}

bool IsEmptyFolder(const Path& folder)
{
    boost::system::error_code error;
    return fs::is_empty(folder, error) && !error;
}

// The locks the rule took, held while the leftover goes, and whether it goes only while empty.
struct SHeldLocks {
    std::optional<CFileDescriptor> folder;
    std::optional<CFileDescriptor> file;
    bool onlyWhileEmpty = false;
};

// A lock file's word, the save's temporary file itself or a private folder's "lock", open in
// `fd`: held, the run is live; taken, it has ended, unless the file has left the name since it was
// opened (nothing is told of the one there now). Where the file system keeps no locks the process
// id decides.
bool HasLockFileRunEnded(int fd, const Path& lockFile, pid_t process)
{
    const ELock lock = TryLock(fd);
    if (lock == ELock::kHeldElsewhere)
        return false;
    if (lock == ELock::kTaken)
        return IsFileAt(fd, lockFile);
    return HasProcessEnded(process);
}

// Whether the open folder has the mode only this build gives its private folders.
bool HasThisBuildsMode(int folder)
{
    struct stat info {};
    return ::fstat(folder, &info) == 0 && (info.st_mode & 07777) == kPrivateFolderMode;
}

// Every build that made private folders holds the folder's own lock while the folder is its own,
// where the file system keeps one, so that lock is tried first: held, the folder is a live run's
// whatever it holds. An earlier build worked in the folder itself, so a file "lock" in it may be
// what that build was writing: a free lock file tells an ended run only in this build's layout,
// beside "files" or in a folder of this build's mode, or in a folder being made, a name only this
// build gives; or where the folder's own lock could be taken: that build held it while live, and
// so does this one (the build between, the first with a lock file, held that file). A held one is
// a live run's in any layout: this build makes "files" only once the folder has its name.
bool HasFolderRunEnded(const Path& leftover, pid_t process, SHeldLocks& held)
{
    held.folder.emplace(OpenLockableFolder(leftover));
    const int folder = held.folder->Get();
    if (folder < 0)
        return false;
    const ELock folderLock = TryLock(folder);
    if (folderLock == ELock::kHeldElsewhere || !IsFileAt(folder, leftover))
        return false;
    const Path lockFile = leftover / std::string(kPrivateFolderLock);
    const bool beingMade = leftover.filename().string().starts_with(kNewPrivateFolderStart);
    const bool thisBuilds = HasThisBuildsMode(folder);
    held.file.emplace(OpenLockableFile(lockFile));
    if (const int file = held.file->Get(); file >= 0) {
        if (beingMade || thisBuilds || folderLock == ELock::kTaken ||
            IsFolderNotLink(leftover / std::string(kPrivateFolderFiles)))
            return HasLockFileRunEnded(file, lockFile, process);
        if (TryLock(file) == ELock::kHeldElsewhere)
            return false;
    } else if (struct stat info{}; thisBuilds && ::lstat(lockFile.c_str(), &info) != 0 && errno == ENOENT) {
        // This build's run has its lock file from before the folder's mode until after all else
        // has gone: one without it is what a run killed at its very end left.
        return true;
    }
    if (beingMade) {
        // A folder being made gets its lock file at once: one still without it, long after, is
        // what a run killed in that moment left. Its process id can't tell, since a clean-up of
        // another PID namespace would take every folder being made for an ended run's.
        return IsUnchangedFor(leftover, kLongestMaking);
    }
    if (IsEmptyFolder(leftover)) {
        // An earlier build's folder, empty between its making and its lock, or (where no lock is
        // kept) before its first file and after its last; or a folder of this build's layout on a
        // file system that keeps no modes, whose run was killed at its very end. Unchanged for
        // long, it holds nothing anyone is making, and goes only while it stays empty.
        held.onlyWhileEmpty = true;
        return HasProcessEnded(process) || IsUnchangedFor(leftover, kLongestMaking);
    }
    // An earlier build's folder, whose own lock was its only one: taken, or not kept here, it
    // leaves the process id to tell.
    return HasProcessEnded(process);
}

// The rule of HasLeftoverRunEnded; the locks taken stay in `held`, so the leftover goes under them.
bool HasRunEnded(const Path& leftover, bool folder, pid_t process, SHeldLocks& held)
{
    if (folder)
        return HasFolderRunEnded(leftover, process, held);
    held.file.emplace(OpenLockableFile(leftover));
    return held.file->Get() >= 0 && HasLockFileRunEnded(held.file->Get(), leftover, process);
}

bool RemoveLeftover(const Path& leftover, bool folder, bool onlyWhileEmpty)
{
    boost::system::error_code failed;
    if (folder && !onlyWhileEmpty)
        fs::remove_all(leftover, failed);
    else if ((onlyWhileEmpty ? ::rmdir(leftover.c_str()) : ::unlink(leftover.c_str())) != 0)
        failed.assign(errno, boost::system::system_category());
    ForgetCachedListing(leftover);
    return !failed;
}

} // namespace

// A process of another user counts as live: only one that is gone for certain has left its files.
bool HasProcessEnded(pid_t process)
{
    return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

bool IsPrivateFolderName(std::string_view name)
{
    return ProcessOfPrivateFolder(name).has_value();
}

bool HasLeftoverRunEnded(const Path& leftover, pid_t process)
{
    const bool folder = IsFolderNotLink(leftover);
    SHeldLocks held;
    return (folder || IsFileNotLink(leftover)) && HasRunEnded(leftover, folder, process, held);
}

// The lock is held while the leftover goes, so a run that makes a new one of the same name
// (TemporarySavePath: the same name for the same process id) meets either the old one, locked,
// or none.
bool RemoveLeftoverOfEndedRun(const Path& leftover, pid_t process)
{
    const bool folder = IsFolderNotLink(leftover);
    SHeldLocks held;
    if ((!folder && !IsFileNotLink(leftover)) || !HasRunEnded(leftover, folder, process, held))
        return false;
    return RemoveLeftover(leftover, folder, held.onlyWhileEmpty);
}

std::vector<Path> RemovePrivateFoldersOfEndedRuns(const Path& folder)
{
    std::vector<std::pair<Path, pid_t>> found;
    boost::system::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<pid_t> process = ProcessOfPrivateFolder(it->path().filename().string());
        if (process && IsFolderNotLink(it->path()))
            found.emplace_back(it->path(), *process);
    }
    std::vector<Path> removed;
    for (const auto& [left, process] : found) {
        if (RemoveLeftoverOfEndedRun(left, process))
            removed.push_back(left);
    }
    return removed;
}

std::vector<Path> RemoveTemporaryCopiesOfEndedRuns(const Path& path)
{
    const std::string name = path.filename().string() + std::string(kTemporarySuffix);
    std::vector<std::pair<Path, pid_t>> found;
    boost::system::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        std::string_view rest;
        if (!entry.starts_with(name))
            continue;
        const std::optional<pid_t> process = LeadingProcess(std::string_view(entry).substr(name.size()), rest);
        if (process && rest.empty() && IsFileNotLink(it->path()))
            found.emplace_back(it->path(), *process);
    }
    std::vector<Path> removed;
    for (const auto& [left, process] : found) {
        if (RemoveLeftoverOfEndedRun(left, process))
            removed.push_back(left);
    }
    return removed;
}

} // namespace FS
