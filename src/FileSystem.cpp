#include "src/FileSystem.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "src/FileLock.h"
#include "src/PathResolver.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace FS {

namespace fs = boost::filesystem;

namespace {

constexpr std::string_view kFileSystemModule = ZAV_LOG_MODULE("src/FileSystem");
constexpr const char* kPrivateFolderPattern = "zav-XXXXXX";
constexpr const char* kRandomPart = "XXXXXX";
constexpr mode_t kNewFolderMode = 0777;
// Each try lost is a clean-up that took the folder, in the moment between its lock file's making
// and its lock, for a killed run's: rare, even against a clean-up that loops without a pause.
constexpr int kPrivateFolderAttempts = 20;

ZAV::SResolvedPath Resolve(const Path& path)
{
    return ZAV::CPathResolver::GetInstance().Resolve(path);
}

} // namespace

bool Exists(const Path& path)
{
    return Resolve(path).Found();
}

bool Exists(const std::string& utf8)
{
    return Exists(ToPath(utf8));
}

bool IsFileExists(const std::string& utf8Path)
{
    return ZAV::ExistsOnDiskOrInPack(ToPath(utf8Path));
}

bool IsRegularFile(const Path& path)
{
    boost::system::error_code error;
    return fs::is_regular_file(fs::status(ToDiskPath(path), error));
}

// Follows symbolic links: a link to a folder is a folder, a link to a file is not.
bool IsDirectory(const Path& path)
{
    boost::system::error_code error;
    return fs::is_directory(fs::status(ToDiskPath(path), error));
}

bool IsEmpty(const Path& path)
{
    return fs::is_empty(ToDiskPath(path));
}

std::uint64_t GetFileSize(const Path& path)
{
    return fs::file_size(ToDiskPath(path));
}

std::uint64_t GetLastWriteTime(const Path& path)
{
    return static_cast<std::uint64_t>(fs::last_write_time(ToDiskPath(path)));
}

Path GetCurrentPath()
{
    return fs::current_path();
}

void SetCurrentPath(const Path& path)
{
    fs::current_path(ToDiskPath(path));
}

Path GetTempDirectoryPath()
{
    return fs::temp_directory_path();
}

bool CreateDirectory(const Path& path)
{
    const Path diskPath = ToDiskPath(path);
    const bool created = fs::create_directory(diskPath);
    ForgetCachedListing(diskPath);
    return created;
}

bool CreateDirectories(const Path& path)
{
    const Path diskPath = ToDiskPath(path);
    const bool created = fs::create_directories(diskPath);
    ForgetCachedListing(diskPath);
    return created;
}

bool EnsureParentFolderExists(const Path& path)
{
    if (Exists(path)) {
        return true;
    }
    const Path parent = GetParentPath(ToDiskPath(path));
    return !parent.empty() && CreateDirectories(parent);
}

std::vector<Path> ListDirectory(const Path& folder)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(ToDiskPath(folder)), end; it != end; ++it) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), ZAV::CPathResolver::ListingOrder);
    return {names.begin(), names.end()};
}

void CopyDirectory(const Path& source, const Path& destination, bool overwrite)
{
    if (!Exists(source) || !IsDirectory(source)) {
        ZAV::ThrowLocated(kFileSystemModule,
                          "Source directory \"" + ToString(source) + "\" does not exist or is not a directory.");
    }
    if (!Exists(destination) && !CreateDirectories(destination)) {
        ZAV::ThrowLocated(kFileSystemModule, "Unable to create destination directory " + ToString(destination));
    }
    const Path target = ToDiskPath(destination);
    for (const Path& name : ListDirectory(source)) {
        const Path from = ToDiskPath(source) / name;
        try {
            if (IsDirectory(from)) {
                CopyDirectory(from, target / name, overwrite);
            } else {
                CopyFile(from, target / name, overwrite);
            }
        } catch (const fs::filesystem_error& error) {
            std::cout << error.what() << std::endl;
        }
    }
}

namespace {

Path MakePrivateFolder(const Path& within, const std::string& pattern)
{
    std::string path = (ToDiskPath(within) / pattern).string();
    if (::mkdtemp(path.data()) == nullptr) {
        ZAV::ThrowLocated(kFileSystemModule, "Unable to create a private temporary folder in " + ToString(within) +
                                                 ": " + std::strerror(errno));
    }
    ForgetCachedListing(Path(path));
    return Path(path);
}

} // namespace

Path CreatePrivateTemporaryFolder()
{
    return MakePrivateFolder(GetTempDirectoryPath(), kPrivateFolderPattern);
}

namespace {

// The private folder's lock file, made in the folder while it has its new name and locked; -1
// when the folder is gone or already held (a clean-up that took it for a killed run's is removing
// it). Where the file system keeps no locks the file is kept unlocked.
int MakeLockedLockFile(const Path& folder)
{
    const Path lockFile = folder / std::string(kPrivateFolderLock);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    const ELock lock = TryLock(fd);
    if (lock == ELock::kNotKept || (lock == ELock::kTaken && IsFileAt(fd, lockFile))) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// The folder's own lock, which every build's clean-up tries, earlier builds' too (their lock was
// that one alone). Taken once the lock file is held, from when only a clean-up judging the folder
// holds it, and for a moment, so the wait is short: one that holds it past kLongestLockWait was
// stopped in the middle (a debugger), and `heldTooLong` is set. Best effort: where the file system
// keeps no lock on a folder (NFS) the lock file alone counts, and -1 is returned. `failed` is set
// when the folder has left its name meanwhile.
int LockFolderItself(const Path& folder, int& failed, bool& heldTooLong)
{
    const int fd = OpenLockableFolder(folder);
    if (fd < 0) {
        return -1;
    }
    const ELock lock = WaitForLockAtMost(fd, kLongestLockWait);
    if (lock == ELock::kTaken && IsFileAt(fd, folder)) {
        return fd;
    }
    if (lock == ELock::kTaken) {
        failed = ENOENT;
    }
    heldTooLong = lock == ELock::kHeldElsewhere;
    ::close(fd);
    return -1;
}

} // namespace

// The folder takes its name only once locked, so that a clean-up, of whatever PID namespace,
// never meets it under that name unlocked. Until then its name (kNewPrivateFolderStart) holds
// nothing of the holder's, and a clean-up that removes it meanwhile, taking it for a killed
// run's, costs another try; once locked, no clean-up removes it. It takes its name in this
// layout's mode (kPrivateFolderMode), so that what a run killed before "files", or after it, left
// (the lock file alone, or nothing) tells the clean-up of an ended run wherever the folder's own
// lock can't; a file system that keeps no modes (FAT) refuses it, and there the folder's own lock
// tells. The rename never replaces: a folder given that name meanwhile is another's, and its own
// name is tried again. "files" is made only once the folder has its name: a FAT driver loses what
// lies below a folder inside a folder it renames.
CPrivateTemporaryFolder::CPrivateTemporaryFolder(const Path& within)
{
    const std::string process = std::to_string(::getpid());
    const std::string pattern = std::string(kNewPrivateFolderStart) + process + "-" + kRandomPart;
    const Path lockName{std::string(kPrivateFolderLock)};
    for (int attempt = 1;; ++attempt) {
        const Path made = MakePrivateFolder(within, pattern);
        const std::string random = made.filename().string().substr(pattern.size() - std::strlen(kRandomPart));
        const Path named = made.parent_path() / (std::string(kPrivateFolderStart) + process + "-" + random);
        const int lock = MakeLockedLockFile(made);
        int failed = lock < 0 ? errno : 0;
        bool heldTooLong = false;
        const int folderLock = lock >= 0 ? LockFolderItself(made, failed, heldTooLong) : -1;
        if (lock >= 0 && failed == 0 && !heldTooLong) {
            ::chmod(made.c_str(), kPrivateFolderMode);
        }
        bool renamed = false;
        if (lock >= 0 && failed == 0 && !heldTooLong) {
            try {
                renamed = RenameUnlessTaken(made, named);
                failed = renamed ? 0 : EEXIST;
            } catch (const fs::filesystem_error& refused) {
                failed = refused.code().value();
            }
        }
        // Renamed, the folder can still have lost its lock file to a clean-up that could not
        // lock it (a file system without locks) and went by its process id.
        if (renamed && !IsFileAt(lock, named / lockName)) {
            failed = ENOENT;
        } else if (renamed && ::mkdir((named / std::string(kPrivateFolderFiles)).c_str(), 0700) != 0) {
            failed = errno;
        } else if (renamed) {
            path_ = named;
            files_ = named / std::string(kPrivateFolderFiles);
            lock_ = lock;
            folderLock_ = folderLock;
            ForgetCachedListing(made);
            ForgetCachedListing(named);
            return;
        }
        boost::system::error_code ignored;
        fs::remove_all(renamed ? named : made, ignored);
        ForgetCachedListing(renamed ? named : made);
        for (const int held : {lock, folderLock}) {
            if (held >= 0) {
                ::close(held);
            }
        }
        if (heldTooLong) {
            ZAV::ThrowLocated(kFileSystemModule, "Unable to make a private temporary folder in " +
                                                     ToString(within) +
                                                     ": another process has held its lock for more than " +
                                                     std::to_string(kLongestLockWait.count()) + " seconds.");
        }
        if (attempt == kPrivateFolderAttempts) {
            ZAV::ThrowLocated(kFileSystemModule, "Unable to make a private temporary folder in " +
                                                     ToString(within) + ": " + std::strerror(failed));
        }
    }
}

// What the holder made goes first and the lock file last, so that no clean-up meets the folder
// unlocked while it still holds anything.
CPrivateTemporaryFolder::~CPrivateTemporaryFolder()
{
    boost::system::error_code ignored;
    if (files_ != path_) {
        fs::remove_all(files_, ignored);
    }
    fs::remove_all(path_, ignored);
    ForgetCachedListing(path_);
    for (const int held : {lock_, folderLock_}) {
        if (held >= 0) {
            ::close(held);
        }
    }
}

CMadeFolders::~CMadeFolders()
{
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
        ::rmdir(folder->c_str());
        ForgetCachedListing(*folder);
    }
}

void CMadeFolders::Make(const Path& folder, const std::string& madeFor)
{
    std::vector<Path> missing;
    boost::system::error_code unknown;
    for (Path level = folder; !level.empty() && !fs::is_directory(level, unknown); level = level.parent_path()) {
        missing.push_back(level);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->c_str(), kNewFolderMode) == 0) {
            made_.push_back(*level);
            ForgetCachedListing(*level);
            continue;
        }
        const int failed = errno;
        // Another process may make the same level at the same moment: a folder all the same, but
        // not this change's to remove.
        if (failed == EEXIST && fs::is_directory(*level, unknown)) {
            continue;
        }
        ZAV::ThrowLocated(kFileSystemModule,
                          madeFor + " - can't create folder " + ToString(*level) + ": " + std::strerror(failed));
    }
}

} // namespace FS
