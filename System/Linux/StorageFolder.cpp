// The storage folder's choice among its candidates, and the lock that keeps a second copy of the
// game off it.
#include "System/Linux/StorageFolder.h"

#include "FileSystem.h"
#include "FileLock.h"
#include "Helpers/FileUtils.h"
#include "System/Linux/SystemUtilities.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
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
constexpr const char* kPlayerData[] = {"Players", kStorageSettingsFile};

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

// The lock is taken on the folder itself, which can't be removed while the players are in it:
// a lock file could be deleted, or swapped for a folder, a link or a pipe by a cleaning or a
// sync tool, and a second copy would lock the newcomer.
int OpenLockTarget(const fs::path& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// "Game.lock" shows that a copy runs on the folder: it is made when it is missing, and every copy
// locks it as well as the folder. Where the folder's own lock is not kept (NFS keeps an exclusive
// lock only on a file open for writing, which a folder never is), the marker's is what keeps a
// second copy off: it is opened for writing where it may be. Only a regular file is locked,
// whatever else stands under the name is left alone; -1 when there is none.
int OpenLockMarker(const fs::path& folder)
{
    return FS::OpenLockableFile(folder / kStorageLockFile);
}

void LeaveLockMarker(const fs::path& folder)
{
    const int fd =
        ::open((folder / kStorageLockFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// The locks of one candidate while it is probed: let go when the candidate is passed over, kept
// for the process when it is chosen.
class CCandidateLock {
public:
    // Throws CStorageInUse when another process holds the lock.
    explicit CCandidateLock(const fs::path& folder) : folder_(folder)
    {
        const int fd = OpenLockTarget(folder);
        if (fd < 0) {
            // A folder the user can write but not read (mode 0300): its marker alone could be
            // removed or replaced from under the copy that runs, and a second one would come in.
            refusal_ = std::strerror(errno) + std::string(" (it can't be read, so a second copy of the game could "
                                                          "not be kept off it)");
            return;
        }
        Take(fd);
    }
    ~CCandidateLock()
    {
        for (const SLock& lock : locks_)
            ::close(lock.fd);
    }
    CCandidateLock(const CCandidateLock&) = delete;
    CCandidateLock& operator=(const CCandidateLock&) = delete;

    // The candidate is chosen: its marker is made and locked too, and the locks last as long as
    // the process. Throws CStorageInUse when another process holds the marker's lock. False when
    // no lock holds the folder (Failure says why).
    bool KeepForTheProcess()
    {
        LeaveLockMarker(folder_);
        if (!heldHere_)
            Take(OpenLockMarker(folder_));
        const bool held = heldHere_ || !locks_.empty();
        const std::lock_guard guard(storageHeldLocksMutex);
        for (const SLock& lock : locks_)
            storageHeldLocks.push_back(lock.held);
        locks_.clear();
        return held;
    }
    // Why a lock could not be taken (a file system that keeps none); empty when every one was.
    const std::string& Failure() const { return failure_; }
    // Why the folder can't be held at all, which refuses it as a storage folder; empty when it can.
    const std::string& Refusal() const { return refusal_; }

private:
    struct SLock {
        int fd;
        SHeldLock held;
    };

    // Locks the open file (closed when it can't be locked); false when it wasn't locked.
    bool Take(int fd)
    {
        struct stat locked {};
        if (fd < 0 || ::fstat(fd, &locked) != 0) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        if (IsHeldHere(locked)) {
            ::close(fd);
            heldHere_ = true;
            return true;
        }
        const FS::ELock lock = FS::TryLock(fd);
        if (lock == FS::ELock::kTaken) {
            locks_.push_back({fd, {locked.st_dev, locked.st_ino}});
            return true;
        }
        const int error = errno;
        ::close(fd);
        if (lock == FS::ELock::kHeldElsewhere)
            throw CStorageInUse(folder_);
        failure_ = std::strerror(error);
        return false;
    }

    fs::path folder_;
    std::vector<SLock> locks_;
    // This process holds the candidate already: asked again, it is its own.
    bool heldHere_ = false;
    std::string failure_;
    std::string refusal_;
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

// The first of the folder and those above it that exists as something else than a folder (a
// file, a link to nothing or to a file, a pipe): what stops the folder from being made. None
// when the folder could not be made for another reason.
std::optional<fs::path> NonFolderInTheWay(const fs::path& folder)
{
    fs::path walked;
    for (const fs::path& part : folder) {
        walked /= part;
        boost::system::error_code error;
        const fs::file_status entry = fs::symlink_status(walked, error);
        if (error || !fs::exists(entry))
            return std::nullopt;
        if (!fs::is_directory(fs::status(walked, error)))
            return walked;
    }
    return std::nullopt;
}

// The candidate, locked, when it can be written; nothing when it is passed over.
std::optional<fs::path> TryCandidate(const fs::path& candidate, bool mayHoldPlayerData,
                                     const FolderWriteProbe& probe, std::vector<std::string>& notes)
{
    CCandidateLock lock(candidate);
    // A folder that can't be held is never probed, nor marked.
    const std::string failure = lock.Refusal().empty() ? probe(candidate) : lock.Refusal();
    if (failure.empty()) {
        if (!lock.KeepForTheProcess())
            notes.push_back(FS::ToString(candidate) + " - storage folder not locked (" + lock.Failure() +
                            "): a second copy of the game would not be kept off it.");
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

CStorageNotWritable::CStorageNotWritable(const fs::path& folder, const std::string& reason,
                                         const std::string& holds)
    : std::runtime_error("The game keeps " + holds + " in " + FS::ToString(folder) +
                         ", but that folder can't be written: " + reason +
                         ". The game stops here, so that nothing is played that could not be saved: free "
                         "space on its disk, or make the folder writable, and start the game again.")
{
}

CStorageInTheWay::CStorageInTheWay(const fs::path& inTheWay)
    : std::runtime_error(FS::ToString(inTheWay) +
                         " is in the way: it must be a folder, the one that holds the game's players and settings "
                         "or one above it. Move it elsewhere (it may hold somebody's data) and start the game "
                         "again.")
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
        } catch (const fs::filesystem_error& error) {
            if (const auto inTheWay = NonFolderInTheWay(error.path1()))
                throw CStorageInTheWay(*inTheWay);
            storage.notes.push_back(kSkippedCandidate + std::string(error.what()));
            continue;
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
    // The program's folder holds the game's own "config.json": it is the last resort only, and
    // the player's settings take another name there.
    if (const auto chosen = TryCandidate(kStorageCurrentFolder, false, probe, storage.notes)) {
        storage.path = *chosen;
        return storage;
    }
    throw std::runtime_error(kNoStorageMessage);
}

bool IsProgramFolder(const fs::path& storageFolder)
{
    return storageFolder == kStorageCurrentFolder;
}

fs::path SettingsFileOf(const fs::path& storageFolder)
{
    return storageFolder / (IsProgramFolder(storageFolder) ? kProgramFolderSettingsFile : kStorageSettingsFile);
}

SStorageFolder OpenStorageFolder(const fs::path& subPath)
{
    return OpenStorageFolder(subPath, [](const fs::path& folder) { return FolderWriteFailure(folder); });
}

} // namespace ZAV::System
