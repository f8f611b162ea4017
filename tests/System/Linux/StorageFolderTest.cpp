#include "System/Linux/StorageFolder.h"

#include "Helpers/FileUtils.h"

#include "support/EnvironmentOverride.h"
#include "support/ForkedChild.h"
#include "support/NfsLockRule.h"
#include "support/OwnProcess.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZAV::System {
namespace {

using Test::CEnvironmentOverride;
using Test::CTempFolder;
using testing::HasSubstr;
namespace fs = boost::filesystem;

class CCurrentFolderOverride {
public:
    explicit CCurrentFolderOverride(const fs::path& folder) : previous_(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~CCurrentFolderOverride() { fs::current_path(previous_); }
    CCurrentFolderOverride(const CCurrentFolderOverride&) = delete;
    CCurrentFolderOverride& operator=(const CCurrentFolderOverride&) = delete;

private:
    fs::path previous_;
};

const std::string kStorageSubPath = "Tarnwick Studios/Hollow Manor/PE/";

enum class EFolderSetting { Folder, Unwritable, File, BlockedBelow, Unset, Relative };
enum class EExpectedStorage { DataHome, HomeDataFolder, StateHome, CurrentFolder, Nothing, InTheWay };

struct SStorageCase {
    const char* name;
    EFolderSetting dataHome;
    EFolderSetting stateHome;
    bool currentFolderUsable;
    EExpectedStorage expected;
    // Below the scratch folder: what is in the way, for InTheWay.
    const char* inTheWay = "";
};

const std::vector<SStorageCase> kStorageCases = {
    {"DataHomeComesFirst", EFolderSetting::Folder, EFolderSetting::Folder, true, EExpectedStorage::DataHome},
    {"UnwritableDataHomeFallsBackToStateHome", EFolderSetting::Unwritable, EFolderSetting::Folder, true,
     EExpectedStorage::StateHome},
    {"DataHomeThatIsAFileStops", EFolderSetting::File, EFolderSetting::Folder, true, EExpectedStorage::InTheWay,
     "data"},
    {"AFileWhereTheStudioFolderShouldBeStops", EFolderSetting::BlockedBelow, EFolderSetting::Folder, true,
     EExpectedStorage::InTheWay, "data/Tarnwick Studios"},
    {"AFileInTheWayOfTheStateFolderStops", EFolderSetting::Unwritable, EFolderSetting::BlockedBelow, true,
     EExpectedStorage::InTheWay, "state/Tarnwick Studios"},
    {"UnsetDataHomeMeansTheHomeDataFolder", EFolderSetting::Unset, EFolderSetting::Folder, true,
     EExpectedStorage::HomeDataFolder},
    {"RelativeDataHomeIsIgnored", EFolderSetting::Relative, EFolderSetting::Folder, true,
     EExpectedStorage::HomeDataFolder},
    {"NeitherDataFolderWritableMeansTheCurrentFolder", EFolderSetting::Unwritable, EFolderSetting::Unwritable,
     true, EExpectedStorage::CurrentFolder},
    {"NothingWritableThrows", EFolderSetting::Unwritable, EFolderSetting::Unwritable, false,
     EExpectedStorage::Nothing},
};

// Points an XDG variable at a folder of the scratch folder, or at something unusable.
std::optional<std::string> PrepareFolder(const CTempFolder& scratch, const std::string& name,
                                         EFolderSetting setting)
{
    const fs::path folder = scratch / name;
    switch (setting) {
    case EFolderSetting::Folder:
    case EFolderSetting::Unwritable: fs::create_directories(folder); return folder.string();
    case EFolderSetting::File: scratch.Write(name, "in the way"); return folder.string();
    case EFolderSetting::BlockedBelow:
        scratch.Write(name + "/Tarnwick Studios", "in the way");
        return folder.string();
    case EFolderSetting::Relative: return "relative/" + name;
    case EFolderSetting::Unset: break;
    }
    return std::nullopt;
}

TEST(StorageFolder, IsTheFirstWritableCandidate)
{
    for (const auto& testCase : kStorageCases) {
        SCOPED_TRACE(testCase.name);
        const CTempFolder scratch;
        const CEnvironmentOverride home("HOME", (scratch / "home").string());
        const CEnvironmentOverride data("XDG_DATA_HOME", PrepareFolder(scratch, "data", testCase.dataHome));
        const CEnvironmentOverride state("XDG_STATE_HOME", PrepareFolder(scratch, "state", testCase.stateHome));
        fs::create_directories(scratch / "current");
        const CCurrentFolderOverride current(scratch / "current");
        // A current folder that has been removed takes no file, whoever asks.
        if (!testCase.currentFolderUsable)
            fs::remove(scratch / "current");
        // CI runs as the superuser, who writes through any permission: the probe stands for a
        // data folder on a read-only disk.
        const auto probe = [&](const fs::path& folder) {
            for (const auto& [name, setting] :
                 {std::pair{"data", testCase.dataHome}, {"state", testCase.stateHome}})
                if (setting == EFolderSetting::Unwritable &&
                    fs::equivalent(folder, scratch / name / kStorageSubPath))
                    return std::string("Read-only file system");
            return FolderWriteFailure(folder);
        };

        if (testCase.expected == EExpectedStorage::InTheWay) {
            try {
                OpenStorageFolder(kStorageSubPath, probe);
                ADD_FAILURE() << "another folder was taken";
            } catch (const CStorageInTheWay& error) {
                EXPECT_THAT(error.what(), HasSubstr((scratch / testCase.inTheWay).string() + " is in the way"));
            }
            EXPECT_FALSE(fs::exists(scratch / "current/Players"));
            continue;
        }
        if (testCase.expected == EExpectedStorage::Nothing) {
            try {
                OpenStorageFolder(kStorageSubPath, probe);
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Cannot create any storage path. The game is terminating.");
            }
            continue;
        }
        const SStorageFolder storage = OpenStorageFolder(kStorageSubPath, probe);
        switch (testCase.expected) {
        case EExpectedStorage::DataHome:
            EXPECT_EQ(storage.path.string(), (scratch / "data").string() + "/" + kStorageSubPath);
            break;
        case EExpectedStorage::HomeDataFolder:
            EXPECT_EQ(storage.path.string(), (scratch / "home/.local/share").string() + "/" + kStorageSubPath);
            break;
        case EExpectedStorage::StateHome:
            EXPECT_EQ(storage.path.string(), (scratch / "state").string() + "/" + kStorageSubPath);
            break;
        default: EXPECT_EQ(storage.path.string(), "./"); break;
        }
        EXPECT_TRUE(fs::is_directory(storage.path)) << storage.path;
        // In the program's folder, "config.json" is the game's own: the player's settings are
        // kept apart from it.
        EXPECT_EQ(SettingsFileOf(storage.path),
                  storage.path / (testCase.expected == EExpectedStorage::CurrentFolder ? "PlayerSettings.json"
                                                                                       : "config.json"));
        // The folders passed over are named with the reason, for the log.
        const bool passedOver = testCase.expected == EExpectedStorage::StateHome ||
                                testCase.expected == EExpectedStorage::CurrentFolder;
        EXPECT_EQ(storage.notes.empty(), !passedOver);
        for (const std::string& note : storage.notes)
            EXPECT_THAT(note, HasSubstr("Storage folder candidate skipped: "));
    }
}

// What the data folder holds, and whether it can be written, decide whether it is passed over
// for the state folder or stops the game. The probe stands for a read-only or full disk, which
// the superuser that CI runs as would write through.
TEST(StorageFolder, ADataFolderHoldingThePlayersDataIsNeverPassedOverWhenItCannotBeWritten)
{
    struct SCase {
        const char* name;
        std::vector<std::string> dataHolds;
        bool dataWritable;
        bool stops;
    };
    const SCase cases[] = {
        {"Players", {"Players/Anna.save"}, false, true},
        {"EmptyPlayersFolder", {"Players/"}, false, true},
        {"SettingsOnly", {"config.json"}, false, true},
        {"LogOnly", {"Log.log"}, false, false},
        {"Nothing", {}, false, false},
        {"PlayersWritable", {"Players/Anna.save"}, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CTempFolder scratch;
        const CEnvironmentOverride data("XDG_DATA_HOME", (scratch / "data").string());
        const CEnvironmentOverride state("XDG_STATE_HOME", (scratch / "state").string());
        const fs::path dataFolder = scratch / "data" / kStorageSubPath;
        fs::create_directories(dataFolder);
        for (const std::string& entry : c.dataHolds) {
            if (entry.back() == '/')
                fs::create_directories(dataFolder / entry);
            else
                scratch.Write("data/" + kStorageSubPath + entry, "the player's");
        }
        const auto probe = [&](const fs::path& folder) -> std::string {
            const bool isData = fs::equivalent(folder, dataFolder);
            return isData && !c.dataWritable ? "No space left on device" : "";
        };

        if (c.stops) {
            try {
                OpenStorageFolder(kStorageSubPath, probe);
                ADD_FAILURE() << "another folder was taken";
            } catch (const CStorageNotWritable& error) {
                EXPECT_THAT(error.what(), HasSubstr(dataFolder.string()));
                EXPECT_THAT(error.what(), HasSubstr("can't be written: No space left on device"));
            }
            EXPECT_FALSE(fs::exists(scratch / "state"));
            continue;
        }
        const SStorageFolder storage = OpenStorageFolder(kStorageSubPath, probe);
        if (c.dataWritable) {
            EXPECT_TRUE(fs::equivalent(storage.path, dataFolder));
            EXPECT_TRUE(storage.notes.empty());
            continue;
        }
        EXPECT_TRUE(fs::equivalent(storage.path, scratch / "state" / kStorageSubPath));
        ASSERT_EQ(storage.notes.size(), 1u);
        EXPECT_EQ(storage.notes[0], "Storage folder candidate skipped: " + dataFolder.string() +
                                        " - folder is not writable: No space left on device");
    }
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> StorageContents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        files[relative] = fs::is_regular_file(it->path()) ? "file" : "folder";
    }
    return files;
}

TEST(StorageFolder, AFolderLockedByAnotherCopyIsRefusedWithoutTouchingAFile)
{
    const CTempFolder scratch;
    const CEnvironmentOverride data("XDG_DATA_HOME", (scratch / "data").string());
    const CEnvironmentOverride state("XDG_STATE_HOME", (scratch / "state").string());
    const fs::path folder = scratch / "data" / kStorageSubPath;
    scratch.Write("data/" + kStorageSubPath + "Players/Anna.save", "Anna's");
    // Another open of the folder stands for another process: the locks of two opens exclude
    // each other as those of two processes do.
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const auto before = StorageContents(scratch.Path());
    int probes = 0;
    const auto probe = [&probes](const fs::path&) {
        ++probes;
        return std::string();
    };

    try {
        OpenStorageFolder(kStorageSubPath, probe);
        ADD_FAILURE() << "two copies on one folder";
    } catch (const CStorageInUse& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The game is already running: another copy of it uses the storage folder " + folder.string() +
                      ".");
    }
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(StorageContents(scratch.Path()), before);

    // Once the other copy has ended, the folder is this one's, and stays so when asked again.
    ::close(other);
    EXPECT_TRUE(fs::equivalent(OpenStorageFolder(kStorageSubPath, probe).path, folder));
    EXPECT_TRUE(fs::equivalent(OpenStorageFolder(kStorageSubPath, probe).path, folder));
    const int later = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(later, 0);
    EXPECT_NE(::flock(later, LOCK_EX | LOCK_NB), 0);
    ::close(later);
}

// NFS keeps an exclusive lock only on a file open for writing, never on the folder itself: there
// the marker's lock keeps a second copy off, and the copy that holds it is not told that nothing
// does.
TEST(StorageFolder, WhereOnlyAFileOpenForWritingKeepsALockTheMarkerKeepsASecondCopyOff)
{
    ZAV_RUN_IN_OWN_PROCESS(); // the first copy is forked: no threads of other cases beside it
    const CTempFolder scratch;
    const CEnvironmentOverride data("XDG_DATA_HOME", (scratch / "data").string());
    const CEnvironmentOverride state("XDG_STATE_HOME", (scratch / "state").string());
    const fs::path folder = scratch / "data" / kStorageSubPath;
    scratch.Write("data/" + kStorageSubPath + "Players/Anna.save", "Anna's");
    const ZAV::Test::CNfsLockRule nfs;
    const auto probe = [](const fs::path&) { return std::string(); };
    ZAV::Test::CBackgroundChild first(ZAV::Test::EChildPlace::kHere, [&probe](const ZAV::Test::CChildLink& link) {
        std::string notes = "opened";
        for (const std::string& note : OpenStorageFolder(kStorageSubPath, probe).notes)
            notes += "; " + note;
        link.Say(notes);
        link.EndWhenStopped();
    });
    EXPECT_EQ(first.ReadLine(), "opened");
    EXPECT_THROW(OpenStorageFolder(kStorageSubPath, probe), CStorageInUse);

    first.Stop();
    const SStorageFolder second = OpenStorageFolder(kStorageSubPath, probe);
    EXPECT_TRUE(fs::equivalent(second.path, folder));
    EXPECT_EQ(second.notes, std::vector<std::string>{});
}

TEST(StorageFolder, ACandidatePassedOverIsNotKeptLocked)
{
    const CTempFolder scratch;
    const CEnvironmentOverride data("XDG_DATA_HOME", (scratch / "data").string());
    const CEnvironmentOverride state("XDG_STATE_HOME", (scratch / "state").string());
    const fs::path dataFolder = scratch / "data" / kStorageSubPath;
    const auto probe = [&](const fs::path& folder) {
        return fs::equivalent(folder, dataFolder) ? std::string("Read-only file system") : std::string();
    };
    EXPECT_TRUE(
        fs::equivalent(OpenStorageFolder(kStorageSubPath, probe).path, scratch / "state" / kStorageSubPath));
    const int lock = ::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    ::close(lock);
    // Nor marked as the game's.
    EXPECT_FALSE(fs::exists(dataFolder / kStorageLockFile));
}

// A folder the user can write but not read (mode 0300) can't be opened to be locked, and its
// marker alone could be removed or replaced from under the copy that runs: it is refused as a
// folder that can't be written is. One that holds the players stops the game, any other is passed
// over; neither is probed nor marked. The superuser reads every folder, so each case runs as a
// user without that power, in a forked child.
TEST(StorageFolder, AFolderThatCanBeWrittenButNotReadIsRefused)
{
    ZAV_RUN_IN_OWN_PROCESS(); // the user is forked: no threads of other cases beside it
    constexpr uid_t kNobody = 65534;
    struct SCase {
        const char* what;
        bool holdsPlayers;
    };
    for (const SCase& c : {SCase{"HoldingThePlayers", true}, SCase{"Empty", false}}) {
        SCOPED_TRACE(c.what);
        const CTempFolder scratch;
        const CEnvironmentOverride data("XDG_DATA_HOME", (scratch / "data").string());
        const CEnvironmentOverride state("XDG_STATE_HOME", (scratch / "state").string());
        const fs::path folder = scratch / "data" / kStorageSubPath;
        fs::create_directories(folder);
        if (c.holdsPlayers)
            scratch.Write("data/" + kStorageSubPath + "Players/Anna.save", "Anna's");
        const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
        for (const auto& entry : fs::recursive_directory_iterator(scratch.Path()))
            ASSERT_EQ(::chown(entry.path().c_str(), user, user), 0);
        ASSERT_EQ(::chown(scratch.Path().c_str(), user, user), 0);
        ASSERT_EQ(::chmod(folder.c_str(), S_IWUSR | S_IXUSR), 0);

        enum EOutcome { kStopped = 10, kPassedOver, kChosen, kProbed, kOtherMessage, kFailed };
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(kFailed);
            bool probed = false;
            const auto probe = [&](const fs::path& candidate) {
                probed = probed || candidate == folder;
                return std::string();
            };
            try {
                const SStorageFolder storage = OpenStorageFolder(kStorageSubPath, probe);
                ::_exit(probed ? kProbed : storage.path == folder ? kChosen : kPassedOver);
            } catch (const CStorageNotWritable& refused) {
                if (probed)
                    ::_exit(kProbed);
                const std::string message = refused.what();
                ::_exit(message.find("can't be written: Permission denied (it can't be read, so a second copy of "
                                     "the game could not be kept off it)") != std::string::npos
                            ? kStopped
                            : kOtherMessage);
            } catch (...) {
                ::_exit(kFailed);
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::chmod(folder.c_str(), S_IRWXU);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.holdsPlayers ? kStopped : kPassedOver);
        // Nothing was made in it: no marker, no probe.
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(folder))
            entries.push_back(entry.path().filename().string());
        EXPECT_EQ(entries, c.holdsPlayers ? std::vector<std::string>{"Players"} : std::vector<std::string>{});
        if (c.holdsPlayers) {
            EXPECT_EQ(scratch.Read("data/" + kStorageSubPath + "Players/Anna.save"), "Anna's");
        }
    }
}

} // namespace
} // namespace ZAV::System
