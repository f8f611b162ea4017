/*
 * Reproduces how an earlier build made, locked and cleaned up its private folders. A holder object
 * makes the folder and keeps its lock open. The two free functions repeat that build's clean-up
 * checks: finding a folder's lock held elsewhere, and removing folders whose process is gone and
 * whose lock can be taken. Lock calls go through the engine's FS helpers, so they follow whatever
 * lock call the test has installed.
 */
#include "support/EarlierBuildsPrivateFolder.h"

#include "src/FileLock.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ZAV::Test {

namespace {

// The same count as the six X characters that mkdtemp replaces.
constexpr std::size_t kRandomPartLength = 6;

FS::Path MakeFolder(const FS::Path& within)
{
    std::string path =
        (within / (std::string(FS::kPrivateFolderStart) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp writes the random characters into `path` itself, which is why it is passed as a
    // mutable buffer. If it can't make the folder, the constructor throws.
    if (::mkdtemp(path.data()) == nullptr)
        throw std::runtime_error("can't make " + path);
    return FS::Path(path);
}

// The opens of that build: the holder's, and its clean-up's, which never waited.
FS::CFileDescriptor OpenAsHolder(const FS::Path& folder)
{
    return FS::CFileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

FS::CFileDescriptor OpenAsCleanUp(const FS::Path& folder)
{
    return FS::CFileDescriptor(
        ::open(folder.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_DIRECTORY));
}

// The process of a name that build took for its private folder's: ".zav-42-Ab3xYz".
std::optional<pid_t> ProcessOfFolder(std::string_view name)
{
    if (!name.starts_with(FS::kPrivateFolderStart))
        return std::nullopt;
    name.remove_prefix(FS::kPrivateFolderStart.size());
    pid_t process = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), process);
    const std::string_view rest(end, static_cast<std::size_t>(name.data() + name.size() - end));
    // The part after the digits must be exactly '-' plus 6 characters. A name like "-5-..." parses
    // as a negative number and fails the process <= 0 check.
    if (error != std::errc() || end == name.data() || process <= 0 || rest.size() != kRandomPartLength + 1 ||
        rest.front() != '-')
        return std::nullopt;
    return process;
}

bool IsFolderNotLink(const FS::Path& path)
{
    struct stat info {};
    // lstat is used so a symbolic link to a folder does not count.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CEarlierBuildsPrivateFolder::CEarlierBuildsPrivateFolder(const FS::Path& within)
    : path_(MakeFolder(within)), lock_(OpenAsHolder(path_))
{
    // Where the file system keeps no lock on a folder, that build went on without one.
    FS::WaitForLock(lock_.Get());
}

bool IsFolderHeldForEarlierBuild(const FS::Path& folder)
{
    const FS::CFileDescriptor opened = OpenAsCleanUp(folder);
    // A folder that can't be opened counts as not held.
    return opened.Get() >= 0 && FS::TryLock(opened.Get()) == FS::ELock::kHeldElsewhere;
}

std::vector<FS::Path> RemovePrivateFoldersAsEarlierBuildDid(const FS::Path& folder)
{
    // Candidates are collected first and removed in a second pass, so removing folders does not
    // disturb the directory iteration.
    std::vector<std::pair<FS::Path, pid_t>> found;
    for (const boost::filesystem::directory_entry& entry : boost::filesystem::directory_iterator(folder)) {
        const std::optional<pid_t> process = ProcessOfFolder(entry.path().filename().string());
        if (process && IsFolderNotLink(entry.path()))
            found.emplace_back(entry.path(), *process);
    }
    std::vector<FS::Path> removed;
    for (const auto& [left, process] : found) {
        if (!FS::HasProcessEnded(process))
            continue;
        const FS::CFileDescriptor opened = OpenAsCleanUp(left);
        // A folder is skipped if it can't be opened, its lock is held elsewhere, or FS::IsFileAt
        // rejects the opened descriptor for that path. The descriptor stays open during removal.
        if (opened.Get() < 0 || FS::TryLock(opened.Get()) == FS::ELock::kHeldElsewhere ||
            !FS::IsFileAt(opened.Get(), left))
            continue;
        // Passing an error code means a failed removal does not throw; that folder is just left
        // out of the result.
        boost::system::error_code failed;
        boost::filesystem::remove_all(left, failed);
        if (!failed)
            removed.push_back(left);
    }
    return removed;
}

} // namespace ZAV::Test
