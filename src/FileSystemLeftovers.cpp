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
#include <optional>
#include <utility>

namespace FS {

namespace {

namespace fs = boost::filesystem;

constexpr std::string_view kTemporarySuffix = ".tmp.";
constexpr std::size_t kRandomPartLength = 6;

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

// The process of a private folder's name (".zav-42-Ab3xYz": 42).
std::optional<pid_t> ProcessOfPrivateFolder(std::string_view name)
{
    if (!name.starts_with(kPrivateFolderStart))
        return std::nullopt;
    std::string_view rest;
    const std::optional<pid_t> process = LeadingProcess(name.substr(kPrivateFolderStart.size()), rest);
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

// The lock is held while the leftover goes, so a run that makes a new one of the same name
// (TemporarySavePath: the same name for the same process id) meets either the old one, locked,
// or none; opened without following a link, and only while it is still what the name holds.
bool RemoveLeftoverOfEndedRun(const Path& leftover, pid_t process)
{
    if (!HasProcessEnded(process))
        return false;
    const bool folder = IsFolderNotLink(leftover);
    if (!folder && !IsFileNotLink(leftover))
        return false;
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    const CFileDescriptor opened(::open(leftover.c_str(), flags));
    if (opened.Get() < 0 || TryLock(opened.Get()) == ELock::kHeldElsewhere || !IsFileAt(opened.Get(), leftover))
        return false;
    boost::system::error_code failed;
    if (folder)
        fs::remove_all(leftover, failed);
    else if (::unlink(leftover.c_str()) != 0)
        failed.assign(errno, boost::system::system_category());
    ForgetCachedListing(leftover);
    return !failed;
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
