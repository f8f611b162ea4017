#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV::System {

// The file in the storage folder whose lock says that a copy of the game runs on the folder.
constexpr const char* kStorageLockFile = "Game.lock";

// Another copy of the game holds the storage folder.
class CStorageInUse : public std::runtime_error {
public:
    explicit CStorageInUse(const boost::filesystem::path& folder);
};

// The storage folder holds the player's data ("Players" or the settings "config.json") but
// cannot be written; what the player plays could not be saved.
class CStorageNotWritable : public std::runtime_error {
public:
    CStorageNotWritable(const boost::filesystem::path& folder, const std::string& reason);
};

struct SStorageFolder {
    boost::filesystem::path path;
    // Why candidates before it were passed over; the log opens only after the choice.
    std::vector<std::string> notes;
};

// Writes and removes a probe file in the folder: empty when it worked, else the reason.
using FolderWriteProbe = std::function<std::string(const boost::filesystem::path& folder)>;

// The storage folder, locked for this process: the first candidate that can be written of the
// roaming data folder + subPath, the local data folder + subPath and "./". Each candidate is
// locked before it is probed, so a second copy of the game leaves every file as it was: it
// throws CStorageInUse when another process holds the lock of a candidate. A data folder that
// holds the player's data but cannot be written is never passed over for another
// (CStorageNotWritable). Throws std::runtime_error "Cannot create any storage path. The game is
// terminating." when no candidate can be written.
//
// The lock is an advisory lock on kStorageLockFile (on the folder itself where that file
// cannot be made), held until the process ends: the system releases it however the process
// ends, so a killed game leaves no stale lock. Asked again in the same process, a folder it
// already holds is its own.
SStorageFolder OpenStorageFolder(const boost::filesystem::path& subPath, const FolderWriteProbe& probe);
SStorageFolder OpenStorageFolder(const boost::filesystem::path& subPath);

} // namespace ZAV::System
