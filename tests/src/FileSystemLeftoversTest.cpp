// What a run left in a folder others share, as a start judges it from wherever it runs: its own
// PID namespace or the host's, on a file system that keeps locks as the local ones do or as NFS
// does, and as this build or an earlier one judges it. The runs are real processes, placed as a
// sandboxed game is.
#include "src/FileSystem.h"
#include "src/FileSystemUnfinishedSaves.h"

#include "support/EarlierBuildsPrivateFolder.h"
#include "support/ForkedChild.h"
#include "support/NfsLockRule.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ZAV::Test::CBackgroundChild;
using ZAV::Test::CChildLink;
using ZAV::Test::CTempFolder;
using ZAV::Test::EChildPlace;
namespace fs = boost::filesystem;

// What the run leaves, and the clean-up that judges it.
enum class ELeftover {
    kPrivateFolder,                // an export's private folder (RemovePrivateFoldersOfEndedRuns)
    kPrivateFolderWithOnlyItsLock, // one between its name and "files", or after "files" went
    kEmptyPrivateFolder,           // one whose run went on to remove its lock file too
    // The same two of the build before this build's mode, which held the same locks; the empty
    // one left an hour ago.
    kLastBuildsPrivateFolderWithOnlyItsLock,
    kLastBuildsEmptyPrivateFolder,
    kEarlierBuildsPrivateFolder, // one of an earlier build, which worked in it and locked the folder itself
    kExportCopy,                 // an export's save beside its file (RemoveTemporaryCopiesOfEndedRuns)
    kUnfinishedSave, // a profile's save, overtaken by a newer whole one (RemoveUnfinishedSavesOfEndedRuns)
};

bool IsPrivateFolderOfThisLayout(ELeftover leftover)
{
    return leftover != ELeftover::kEarlierBuildsPrivateFolder && leftover != ELeftover::kExportCopy &&
           leftover != ELeftover::kUnfinishedSave;
}

bool IsLastBuilds(ELeftover leftover)
{
    return leftover == ELeftover::kLastBuildsPrivateFolderWithOnlyItsLock ||
           leftover == ELeftover::kLastBuildsEmptyPrivateFolder;
}

constexpr const char* kSaved = "Keeper.save";

// The saving run's write call: it writes half, says which temporary file it writes, and holds the
// run there, in the middle of the save, until the test stops it.
const CChildLink* savingRun = nullptr;
FS::Path savingTo;

ssize_t WriteHalfThenHold(int fd, const void* data, std::size_t size)
{
    [[maybe_unused]] const ssize_t written = ::write(fd, data, size / 2);
    savingRun->Say(FS::TemporarySavePath(savingTo).string());
    savingRun->EndWhenStopped();
}

// A run in the middle of leaving the leftover in the folder: it says the leftover's path, then
// holds it until stopped, and ends as a killed run does. An export it stages in a private folder
// is named as the lock file is, which an export or an archive's entry may be.
void LeaveInTheMiddle(ELeftover leftover, const FS::Path& folder, const CChildLink& link)
{
    const std::string staged(FS::kPrivateFolderLock);
    if (IsPrivateFolderOfThisLayout(leftover) && leftover != ELeftover::kPrivateFolder) {
        // The run holds its locks as it does in those moments.
        const FS::CPrivateTemporaryFolder held(folder);
        const FS::Path made = held.Folder().parent_path();
        fs::remove(held.Folder());
        if (leftover == ELeftover::kEmptyPrivateFolder || leftover == ELeftover::kLastBuildsEmptyPrivateFolder)
            fs::remove(made / std::string(FS::kPrivateFolderLock));
        if (IsLastBuilds(leftover))
            fs::permissions(made, fs::owner_all);
        link.Say(made.string());
        link.EndWhenStopped();
    }
    if (leftover == ELeftover::kPrivateFolder) {
        const FS::CPrivateTemporaryFolder held(folder);
        FS::WriteStringToFile(held.Folder() / staged, "half");
        FS::Path made = held.Folder();
        while (made.parent_path() != folder)
            made = made.parent_path();
        link.Say(made.string());
        link.EndWhenStopped();
    }
    if (leftover == ELeftover::kEarlierBuildsPrivateFolder) {
        const ZAV::Test::CEarlierBuildsPrivateFolder held(folder);
        FS::WriteStringToFile(held.Folder() / staged, "half");
        link.Say(held.Folder().string());
        link.EndWhenStopped();
    }
    savingRun = &link;
    savingTo = folder / kSaved;
    FS::SetSaveWriteCall(&WriteHalfThenHold);
    FS::SaveStringToFile(savingTo, "the newer profile, cut short");
}

// Which build's clean-up judges the leftover.
enum class EBuild { kThis, kEarlier };

// The clean-up of the leftover's kind: the paths it removed. An earlier build's clean-up is asked
// only of private folders.
std::vector<std::string> CleanUp(ELeftover leftover, const FS::Path& folder, EBuild build = EBuild::kThis)
{
    std::vector<FS::Path> removed;
    switch (leftover) {
    case ELeftover::kPrivateFolder:
    case ELeftover::kPrivateFolderWithOnlyItsLock:
    case ELeftover::kEmptyPrivateFolder:
    case ELeftover::kLastBuildsPrivateFolderWithOnlyItsLock:
    case ELeftover::kLastBuildsEmptyPrivateFolder:
    case ELeftover::kEarlierBuildsPrivateFolder:
        removed = build == EBuild::kThis ? FS::RemovePrivateFoldersOfEndedRuns(folder)
                                         : ZAV::Test::RemovePrivateFoldersAsEarlierBuildDid(folder);
        break;
    case ELeftover::kExportCopy: removed = FS::RemoveTemporaryCopiesOfEndedRuns(folder / kSaved); break;
    case ELeftover::kUnfinishedSave:
        removed = FS::RemoveUnfinishedSavesOfEndedRuns(folder, [](const FS::Path&) { return true; });
        break;
    }
    std::vector<std::string> paths;
    for (const FS::Path& path : removed)
        paths.push_back(path.string());
    return paths;
}

// The clean-up as a start in a PID namespace of its own runs it (a sandboxed game): one line per
// removed path.
std::optional<std::vector<std::string>> CleanUpInOwnPidNamespace(ELeftover leftover, const FS::Path& folder,
                                                                 EBuild build)
{
    const ZAV::Test::SChildOutcome inside = ZAV::Test::RunInOwnPidNamespace([&]() -> std::string {
        std::string lines;
        for (const std::string& path : CleanUp(leftover, folder, build))
            lines += path + "\n";
        return lines;
    });
    if (inside.skipped)
        return std::nullopt;
    std::vector<std::string> paths;
    for (std::size_t at = 0, end = 0; (end = inside.report.find('\n', at)) != std::string::npos; at = end + 1)
        paths.push_back(inside.report.substr(at, end - at));
    if (inside.report.find('\n') == std::string::npos && !inside.report.empty())
        paths.push_back(inside.report);
    return paths;
}

std::vector<std::string> NamesIn(const FS::Path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct SOwner {
    const char* what;
    EChildPlace place;
    bool live;
};

struct SCleaner {
    const char* what;
    bool inOwnPidNamespace;
    EBuild build;
};

// Whether the clean-up can tell the case. An earlier build's folder has but the folder's own lock:
// where the file system keeps that one, it tells a live run; whatever else there is to tell, only
// the process id tells, and only where the owner and the clean-up see the same ids. The build
// before this build's mode left a free lock file that, where no lock is kept on the folder, may
// be the earlier build's export: the process id tells there too. An empty folder where no lock is
// kept on it may be a live run's in its last moment, which loses nothing with it. An earlier
// build's clean-up goes by the process id before any lock, so it is asked only to keep off a live
// run of this layout, by the folder's own lock, which it holds where the file system keeps it.
bool CanTell(ELeftover leftover, const SOwner& owner, const SCleaner& cleaner, bool locksOnFolders)
{
    const bool sameIds = owner.place == EChildPlace::kHere && !cleaner.inOwnPidNamespace;
    if (cleaner.build == EBuild::kEarlier)
        return IsPrivateFolderOfThisLayout(leftover) && owner.live && locksOnFolders;
    switch (leftover) {
    case ELeftover::kEarlierBuildsPrivateFolder: return (owner.live && locksOnFolders) || sameIds;
    case ELeftover::kLastBuildsPrivateFolderWithOnlyItsLock: return owner.live || locksOnFolders || sameIds;
    case ELeftover::kEmptyPrivateFolder:
    case ELeftover::kLastBuildsEmptyPrivateFolder: return !owner.live || locksOnFolders;
    default: return true;
    }
}

// Every owner's leftover is judged by its lock wherever the file system keeps one (NFS keeps it
// only on a file open for writing): a live run's stays and an ended run's goes, whatever its
// process id names where the clean-up runs (no process, another live one, or the clean-up
// itself, as 1 does in a sandbox), whatever its private folder stages under the lock file's
// name, and whatever moment of the private folder's life it was killed in.
void CheckEveryOwnerAndCleaner(bool locksOnFolders)
{
    const SOwner owners[] = {
        {"LiveInTheHostsPidNamespace", EChildPlace::kHere, true},
        {"LiveInAnotherPidNamespace", EChildPlace::kSecondInOwnPidNamespace, true},
        {"LiveAsTheFirstOfItsPidNamespace", EChildPlace::kFirstInOwnPidNamespace, true},
        {"EndedInTheHostsPidNamespace", EChildPlace::kHere, false},
        {"EndedInAnotherPidNamespace", EChildPlace::kSecondInOwnPidNamespace, false},
        {"EndedAsTheFirstOfItsPidNamespace", EChildPlace::kFirstInOwnPidNamespace, false},
    };
    const std::pair<const char*, ELeftover> leftovers[] = {
        {"PrivateFolder", ELeftover::kPrivateFolder},
        {"PrivateFolderWithOnlyItsLock", ELeftover::kPrivateFolderWithOnlyItsLock},
        {"EmptyPrivateFolder", ELeftover::kEmptyPrivateFolder},
        {"LastBuildsPrivateFolderWithOnlyItsLock", ELeftover::kLastBuildsPrivateFolderWithOnlyItsLock},
        {"LastBuildsEmptyPrivateFolder", ELeftover::kLastBuildsEmptyPrivateFolder},
        {"EarlierBuildsPrivateFolder", ELeftover::kEarlierBuildsPrivateFolder},
        {"ExportCopy", ELeftover::kExportCopy},
        {"UnfinishedSave", ELeftover::kUnfinishedSave}};
    const SCleaner cleaners[] = {
        {"CleanedOutside", false, EBuild::kThis},
        {"CleanedInOwnPidNamespace", true, EBuild::kThis},
        {"CleanedOutsideByAnEarlierBuild", false, EBuild::kEarlier},
        {"CleanedInOwnPidNamespaceByAnEarlierBuild", true, EBuild::kEarlier},
    };
    for (const auto& [leftoverName, leftover] : leftovers) {
        for (const SOwner& owner : owners) {
            for (const SCleaner& cleaner : cleaners) {
                if (!CanTell(leftover, owner, cleaner, locksOnFolders))
                    continue;
                SCOPED_TRACE(std::string(leftoverName) + " " + owner.what + " " + cleaner.what);
                CTempFolder folder;
                const FS::Path within = folder.Path();
                CBackgroundChild run(owner.place, [&, kind = leftover](const CChildLink& link) {
                    LeaveInTheMiddle(kind, within, link);
                });
                const std::string left = run.ReadLine();
                if (left.starts_with("skipped: "))
                    GTEST_SKIP() << left;
                ASSERT_TRUE(fs::exists(left)) << left;
                const std::time_t hourAgo = std::time(nullptr) - 3600;
                if (leftover == ELeftover::kUnfinishedSave) {
                    // A whole save came later: the cut one is overtaken, and goes once its run has ended.
                    fs::last_write_time(left, hourAgo);
                    folder.Write(kSaved, "the whole profile");
                }
                if (leftover == ELeftover::kLastBuildsEmptyPrivateFolder)
                    fs::last_write_time(left, hourAgo - 1);
                if (!owner.live)
                    run.Stop();
                std::vector<std::string> removed;
                if (!cleaner.inOwnPidNamespace) {
                    removed = CleanUp(leftover, within, cleaner.build);
                } else {
                    const std::optional<std::vector<std::string>> inside =
                        CleanUpInOwnPidNamespace(leftover, within, cleaner.build);
                    if (!inside)
                        GTEST_SKIP() << "this process may not make a PID namespace";
                    removed = *inside;
                }
                EXPECT_EQ(removed, owner.live ? std::vector<std::string>{} : std::vector<std::string>{left});
                EXPECT_EQ(fs::exists(left), owner.live);
                run.Stop();
            }
        }
    }
}

TEST(FileSystemLeftovers, EachRunsLeftoverIsJudgedByItsLockWhateverPidNamespaceTheRunOrTheCleanUpIsIn)
{
    CheckEveryOwnerAndCleaner(true);
}

// NFS keeps no lock on a folder: the private folder's own lock is not kept there, for this build
// or an earlier one, and making one goes on without it.
TEST(FileSystemLeftovers, EachRunsLeftoverIsJudgedByItsLockOnAFileSystemThatLocksAsNfsDoes)
{
    const ZAV::Test::CNfsLockRule nfs;
    CheckEveryOwnerAndCleaner(false);
}

// What came of making things here while a clean-up looped in a PID namespace of its own, where
// this process's id names no process.
struct SCleanUpRace {
    std::string started; // the clean-up's first line: "cleaning", or "skipped: <why>"
    int thrown = 0;
    int lost = 0; // made, but not whole once made
    std::string firstThrown;
    std::string removed; // how many the clean-up took, as it said
};

// Runs `rounds` of `make` (which answers whether what it made is whole) against `cleanUp` (which
// answers how many it removed) looping in the other namespace.
SCleanUpRace RaceACleanUp(int rounds, const std::function<std::size_t()>& cleanUp,
                          const std::function<bool(int)>& make)
{
    SCleanUpRace race;
    CBackgroundChild cleaner(EChildPlace::kFirstInOwnPidNamespace, [&cleanUp](const CChildLink& link) {
        link.Say("cleaning");
        std::size_t removed = 0;
        while (!link.Stopped())
            removed += cleanUp();
        link.Say(std::to_string(removed));
    });
    race.started = cleaner.ReadLine();
    if (race.started != "cleaning")
        return race;
    for (int round = 0; round < rounds; ++round) {
        try {
            if (!make(round))
                ++race.lost;
        } catch (const std::exception& error) {
            if (++race.thrown == 1)
                race.firstThrown = error.what();
        }
    }
    race.removed = cleaner.Stop();
    return race;
}

// A clean-up looping in another PID namespace, of this build or an earlier one, meets private
// folders at every moment of their making: none is taken from the run that makes it, and none is
// made with its name unlocked.
TEST(FileSystemLeftovers, APrivateFolderBeingMadeIsNeverLostToACleanUpInAnotherPidNamespace)
{
    const std::pair<const char*, EBuild> builds[] = {{"ThisBuild", EBuild::kThis},
                                                     {"AnEarlierBuild", EBuild::kEarlier}};
    for (const auto& [what, build] : builds) {
        SCOPED_TRACE(what);
        CTempFolder folder;
        const FS::Path within = folder.Path();
        const SCleanUpRace race = RaceACleanUp(
            2000, [&within, build] { return CleanUp(ELeftover::kPrivateFolder, within, build).size(); },
            [&within](int) {
                const FS::CPrivateTemporaryFolder made(within);
                FS::WriteStringToFile(made.Folder() / "staged.bin", "staged");
                return FS::ReadFileToString(made.Folder() / "staged.bin") == "staged";
            });
        if (race.started.starts_with("skipped: "))
            GTEST_SKIP() << race.started;
        ASSERT_EQ(race.started, "cleaning");
        EXPECT_EQ(race.thrown, 0) << race.firstThrown;
        EXPECT_EQ(race.lost, 0);
        // How often the clean-up took a folder still being made, before its lock: the moment the
        // making must survive.
        ::testing::Test::RecordProperty(std::string("foldersTakenWhileMadeBy") + what, race.removed);
    }
}

// The same for the temporary file of a save: a clean-up looping in another PID namespace that
// takes it in the moment between its making and its lock costs the save a try, never the save.
TEST(FileSystemLeftovers, ASaveIsNeverLostToACleanUpInAnotherPidNamespace)
{
    CTempFolder folder;
    const FS::Path saved = folder / "poster.jpg";
    const SCleanUpRace race = RaceACleanUp(
        1000, [&saved] { return FS::RemoveTemporaryCopiesOfEndedRuns(saved).size(); },
        [&saved, &folder](int round) {
            const std::string bytes = "poster " + std::to_string(round);
            FS::SaveStringToFile(saved, bytes);
            return folder.Read("poster.jpg") == bytes;
        });
    if (race.started.starts_with("skipped: "))
        GTEST_SKIP() << race.started;
    ASSERT_EQ(race.started, "cleaning");
    EXPECT_EQ(race.thrown, 0) << race.firstThrown;
    EXPECT_EQ(race.lost, 0);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"poster.jpg"});
    ::testing::Test::RecordProperty("savesTakenWhileMade", race.removed);
}

} // namespace
