#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV::System {

// The file in the storage folder that shows that a copy of the game runs on the folder; the lock
// is on the folder, and on this file as well.
constexpr const char* kStorageLockFile = "Game.lock";

// The player's settings in the storage folder. In the program's folder, the last resort, that
// name is the game's own configuration: the settings take the other name there.
constexpr const char* kStorageSettingsFile = "config.json";
constexpr const char* kProgramFolderSettingsFile = "PlayerSettings.json";

// Another copy of the game holds the storage folder.
class CStorageInUse : public std::runtime_error {
public:
    explicit CStorageInUse(const boost::filesystem::path& folder);
};

// The storage folder holds the player's data ("Players" or the settings "config.json") but
// cannot be written; what the player plays could not be saved. `holds` names what the folder
// keeps, as "its players".
class CStorageNotWritable : public std::runtime_error {
public:
    CStorageNotWritable(const boost::filesystem::path& folder, const std::string& reason,
                        const std::string& holds = "its players and settings");
};

// Something other than a folder stands where the storage folder or one of the folders above it
// must be: another folder taken instead would show the player none of the players kept there.
class CStorageInTheWay : public std::runtime_error {
public:
    explicit CStorageInTheWay(const boost::filesystem::path& inTheWay);
};

// Whether OpenStorageFolder fell back on the program's folder, which holds the game's own files.
bool IsProgramFolder(const boost::filesystem::path& storageFolder);
// The player's settings file in the storage folder that OpenStorageFolder chose.
boost::filesystem::path SettingsFileOf(const boost::filesystem::path& storageFolder);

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
// (CStorageNotWritable), nor is one that can't be made because a file, or anything else but a
// folder, is in its way (CStorageInTheWay). Throws std::runtime_error "Cannot create any storage
// path. The game is terminating." when no candidate can be written.
//
// The lock is an advisory lock on the folder itself and on kStorageLockFile beside the players,
// held until the process ends: the system releases it however the process ends, so a killed game
// leaves no stale lock. Nothing done to kStorageLockFile lets a second copy in while the folder
// is locked. A folder the user can write but not read (mode 0300) can't be opened to be locked:
// it is refused as one that can't be written is (kStorageLockFile alone could be removed or
// replaced from under the copy that runs). Asked again in the same process, a folder it already
// holds is its own.
SStorageFolder OpenStorageFolder(const boost::filesystem::path& subPath, const FolderWriteProbe& probe);
SStorageFolder OpenStorageFolder(const boost::filesystem::path& subPath);

} // namespace ZAV::System
