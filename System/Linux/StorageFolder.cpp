// The storage folder's choice among its candidates, and the lock that keeps a second copy of the
// game off it.
#include "System/Linux/StorageFolder.h"

#include "FileSystem.h"
#include "Helpers/FileUtils.h"
#include "System/Linux/SystemUtilities.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

namespace ZAV::System {

namespace {

namespace fs = boost::filesystem;

constexpr const char* kNoStorageMessage = "Cannot create any storage path. The game is terminating.";
constexpr const char* kStorageCurrentFolder = "./";
constexpr const char* kSkippedCandidate = "Storage folder candidate skipped: ";
// What in a storage folder is the player's own: a folder holding them is the player's.
constexpr const char* kPlayerData[] = {"Players", "config.json"};

// The locks this process holds, by the file they lock. Never closed: they last as long as the
// process and go with it.
struct SHeldLock {
    dev_t device;
    ino_t inode;
};
std::mutex storageHeldLocksMutex;
std::vector<SHeldLock> storageHeldLocks;

bool IsHeldHere(const struct stat& locked)
{
    const std::lock_guard guard(storageHeldLocksMutex);
    for (const SHeldLock& held : storageHeldLocks)
        if (held.device == locked.st_dev && held.inode == locked.st_ino)
            return true;
    return false;
}

// A folder that cannot be written has no lock file until it can be: the folder itself is
// locked then. Links are never followed.
int OpenLockTarget(const fs::path& folder)
{
    const std::string file = (folder / kStorageLockFile).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// The lock of one candidate while it is probed: let go when the candidate is passed over, kept
// for the process when it is chosen.
class CCandidateLock {
public:
    // Throws CStorageInUse when another process holds the lock.
    explicit CCandidateLock(const fs::path& folder)
    {
        const int fd = OpenLockTarget(folder);
        struct stat locked {};
        if (fd < 0 || ::fstat(fd, &locked) != 0) {
            failure_ = std::strerror(errno);
        } else if (IsHeldHere(locked)) {
            ::close(fd);
            return;
        } else if (Lock(fd)) {
            fd_ = fd;
            locked_ = {locked.st_dev, locked.st_ino};
            return;
        } else if (errno == EWOULDBLOCK) {
            ::close(fd);
            throw CStorageInUse(folder);
        } else {
            failure_ = std::strerror(errno);
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~CCandidateLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CCandidateLock(const CCandidateLock&) = delete;
    CCandidateLock& operator=(const CCandidateLock&) = delete;

    void KeepForTheProcess()
    {
        if (fd_ < 0)
            return;
        const std::lock_guard guard(storageHeldLocksMutex);
        storageHeldLocks.push_back(locked_);
        fd_ = -1;
    }
    // Why no lock could be taken (a file system without locks); empty when there is one.
    const std::string& Failure() const { return failure_; }

private:
    static bool Lock(int fd)
    {
        int result = 0;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        return result == 0;
    }

    int fd_ = -1;
    SHeldLock locked_{};
    std::string failure_;
};

bool HoldsPlayerData(const fs::path& folder)
{
    for (const char* name : kPlayerData) {
        boost::system::error_code error;
        if (fs::exists(fs::symlink_status(folder / name, error)))
            return true;
    }
    return false;
}

// The candidate, locked, when it can be written; nothing when it is passed over.
std::optional<fs::path> TryCandidate(const fs::path& candidate, bool mayHoldPlayerData,
                                     const FolderWriteProbe& probe, std::vector<std::string>& notes)
{
    CCandidateLock lock(candidate);
    const std::string failure = probe(candidate);
    if (failure.empty()) {
        if (!lock.Failure().empty())
            notes.push_back(FS::ToString(candidate) + " - storage folder not locked (" + lock.Failure() +
                            "): a second copy of the game would not be kept off it.");
        lock.KeepForTheProcess();
        return candidate;
    }
    if (mayHoldPlayerData && HoldsPlayerData(candidate))
        throw CStorageNotWritable(candidate, failure);
    notes.push_back(kSkippedCandidate + FS::ToString(candidate) + " - folder is not writable: " + failure);
    return std::nullopt;
}

} // namespace

CStorageInUse::CStorageInUse(const fs::path& folder)
    : std::runtime_error("The game is already running: another copy of it uses the storage folder " +
                         FS::ToString(folder) + ".")
{
}

CStorageNotWritable::CStorageNotWritable(const fs::path& folder, const std::string& reason)
    : std::runtime_error("The game keeps its players and settings in " + FS::ToString(folder) +
                         ", but that folder can't be written: " + reason +
                         ". The game stops here, so that nothing is played that could not be saved: free "
                         "space on its disk, or make the folder writable, and start the game again.")
{
}

SStorageFolder OpenStorageFolder(const fs::path& subPath, const FolderWriteProbe& probe)
{
    SStorageFolder storage;
    // A data folder that cannot be created holds nothing of the player's: the next is tried.
    for (const ESpecialFolder folder : {ESpecialFolder::RoamingAppData, ESpecialFolder::LocalAppData}) {
        fs::path candidate;
        try {
            candidate = GetSpecialFolderSubPath(folder, subPath);
        } catch (const std::exception& error) {
            storage.notes.push_back(kSkippedCandidate + std::string(error.what()));
            continue;
        }
        if (candidate.empty())
            continue;
        if (const auto chosen = TryCandidate(candidate, true, probe, storage.notes)) {
            storage.path = *chosen;
            return storage;
        }
    }
    // The program's folder holds the game's own "config.json": it is the last resort only.
    if (const auto chosen = TryCandidate(kStorageCurrentFolder, false, probe, storage.notes)) {
        storage.path = *chosen;
        return storage;
    }
    throw std::runtime_error(kNoStorageMessage);
}

SStorageFolder OpenStorageFolder(const fs::path& subPath)
{
    return OpenStorageFolder(subPath, [](const fs::path& folder) { return FolderWriteFailure(folder); });
}

} // namespace ZAV::System
