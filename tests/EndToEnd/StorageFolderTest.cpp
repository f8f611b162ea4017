// The storage folder as players meet it: two copies of the game started on one folder, and a
// folder holding the players that cannot be written. The real program, on storage folders of
// the test's own.
#include "GameProcess.h"

#include "support/FixtureApplication.h"
#include "support/ForkedChild.h"
#include "support/TestDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace ZAV {
namespace {

using Test::CGameProcess;
using Test::EndedProcess;
using testing::HasSubstr;
using testing::Not;
namespace fs = boost::filesystem;

constexpr int kExitAlreadyRunning = 3;
// What the launcher below ends with when it could not make the folder it was asked for.
constexpr int kExitNoMount = 77;

// A game that saves its player every frame, as often as any game saves; "quit.txt" in the game
// folder ends it.
const std::string kSavingGame = Test::FixtureApplicationScript(R"(
local frames = 0
function App:StartApplication() event("StartApplication") end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 1 then
        if not GM:IsPlayerExist("Anna") then GM:AddPlayer("Anna") end
        GM:SetCurrPlayer("Anna")
    end
    GM:GetCurrPlayerGameState():SetState("frame", tostring(frames), "Run")
    GM:SaveCurrentPlayer()
    if frames == 3 then event("frames") end
    local quit = io.open("quit.txt", "r")
    if quit then
        quit:close()
        ENGINE:Exit()
    end
end
function App:GetMaxProfilesCount() return 1 end
function DisplayMessage(text, title) event("message " .. text) end
)");

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every entry below the folder: its kind, size, modification time to the nanosecond and bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        std::string& entry = entries[it->path().lexically_relative(folder).generic_string()];
        entry = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (S_ISREG(info.st_mode))
            entry += " " + ReadBytes(it->path());
    }
    return entries;
}

// The entries below the folder, sorted.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        names.push_back(it->path().lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

class StorageFolders : public testing::Test {
protected:
    std::unique_ptr<CGameProcess> MakeGame() const
    {
        auto game = std::make_unique<CGameProcess>(ZAV_TEST_PROGRAM);
        game->Write("assets/Scripts/ApplicationManager.lua", kSavingGame);
        return game;
    }

    // Both copies find the first one's storage folder, and nothing else to fall back on.
    std::vector<std::string> SharedFolders(const CGameProcess& owner) const
    {
        return {"XDG_DATA_HOME=" + owner.DataFolder().string(),
                "XDG_STATE_HOME=" + (owner.GameFolder().parent_path() / "state").string()};
    }
};

// Two copies of the game, each in a game folder of its own, on the first one's storage folder.
class TwoCopies : public StorageFolders {
protected:
    void SetUp() override { ZAV_REQUIRE_DISPLAY(); }

    const std::unique_ptr<CGameProcess> first_ = MakeGame();
    const std::unique_ptr<CGameProcess> second_ = MakeGame();
    const std::vector<std::string> shared_ = SharedFolders(*first_);
};

// Started twice at once (a double click too many), the game runs once: the second copy says so
// and ends with its own exit code, and the profile saved every frame by the first is whole.
TEST_F(TwoCopies, StartedTogetherTheyRunOneAtATime)
{
    first_->Start({}, shared_);
    second_->Start({}, shared_);

    // Whichever comes second to the storage folder ends at once.
    std::optional<int> firstEnd;
    std::optional<int> secondEnd;
    const auto deadline = std::chrono::steady_clock::now() + CGameProcess::kPatience;
    while (!firstEnd && !secondEnd && std::chrono::steady_clock::now() < deadline) {
        firstEnd = first_->WaitForExit(std::chrono::milliseconds(10));
        if (!firstEnd)
            secondEnd = second_->WaitForExit(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(firstEnd || secondEnd) << "neither copy ended";
    CGameProcess& refused = firstEnd ? *first_ : *second_;
    CGameProcess& running = firstEnd ? *second_ : *first_;
    EXPECT_EQ(firstEnd ? *firstEnd : *secondEnd, kExitAlreadyRunning) << refused.ErrorOutput();
    EXPECT_THAT(refused.ErrorOutput(),
                HasSubstr("The game is already running: another copy of it uses the storage folder " +
                          first_->StorageFolder().string()));
    EXPECT_TRUE(refused.Events().empty());

    ASSERT_TRUE(running.WaitForEvent("frames")) << first_->LogText();
    running.Write("quit.txt", "");
    EXPECT_EQ(running.WaitForExit(CGameProcess::kPatience), 0) << running.ErrorOutput();

    const fs::path players = first_->StorageFolder() / "Players";
    EXPECT_EQ(Names(players), std::vector<std::string>{"Anna.save"});
    EXPECT_THAT(ReadBytes(players / "Anna.save"), HasSubstr("\"Anna\""));
    const std::string log = first_->LogText();
    for (const char* fault : {"not saved", "can't save", "kept as", "rename"})
        EXPECT_THAT(log, Not(HasSubstr(fault))) << fault;
    // One run's record: the refused copy never opened the log.
    EXPECT_EQ(log.find("New Record Started."), log.rfind("New Record Started.")) << log;
}

// A second copy started while the game runs ends without touching a file of the folder; a copy
// killed outright leaves no lock behind, and the next start runs.
TEST_F(TwoCopies, TheSecondTouchesNothingAndAKilledOneLeavesNoLock)
{
    first_->Start({}, shared_);
    ASSERT_TRUE(first_->WaitForEvent("frames")) << first_->LogText();

    // Stopped, the running copy writes nothing while the second one tries.
    ASSERT_TRUE(first_->Signal(SIGSTOP));
    const auto before = Snapshot(first_->StorageFolder());
    second_->Start({}, shared_);
    EXPECT_EQ(second_->WaitForExit(CGameProcess::kPatience), kExitAlreadyRunning) << second_->ErrorOutput();
    EXPECT_EQ(Snapshot(first_->StorageFolder()), before);
    EXPECT_FALSE(fs::exists(first_->GameFolder().parent_path() / "state"));

    ASSERT_TRUE(first_->Signal(SIGKILL));
    EXPECT_EQ(first_->WaitForExit(CGameProcess::kPatience), -SIGKILL);
    // What a run killed in the middle of a save leaves, overtaken by a later save, goes at the
    // next start; a file that only looks like it stays.
    const fs::path players = first_->StorageFolder() / "Players";
    const fs::path leftover = players / ("Anna.save.tmp." + std::to_string(EndedProcess()));
    std::ofstream(leftover.string()) << "{\"GameData\":{\"Na";
    fs::last_write_time(leftover, fs::last_write_time(players / "Anna.save") - 60);
    std::ofstream((players / "Anna.save.tmp.notes").string()) << "somebody's";
    second_->Start({}, shared_);
    ASSERT_TRUE(second_->WaitForEvent("frames")) << first_->LogText();
    second_->Write("quit.txt", "");
    EXPECT_EQ(second_->WaitForExit(CGameProcess::kPatience), 0) << second_->ErrorOutput();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_THAT(first_->LogText(), HasSubstr("Removed " + leftover.string() + ", the unfinished save"));
    EXPECT_EQ(ReadBytes(players / "Anna.save.tmp.notes"), "somebody's");
}

// Whatever becomes of "Game.lock" while the game runs (a cleaning tool deletes it, a sync tool
// puts something else under its name, its permissions change), a second copy is kept off the
// folder; once the first has ended, the next start plays whatever stands at that name.
TEST_F(StorageFolders, WhateverBecomesOfTheLockFileASecondCopyIsKeptOff)
{
    ZAV_REQUIRE_DISPLAY();
    struct SCase {
        const char* shape;
        std::function<void(const fs::path& lock)> make;
    };
    const SCase cases[] = {
        {"removed", [](const fs::path& lock) { fs::remove(lock); }},
        {"a folder",
         [](const fs::path& lock) {
             fs::remove(lock);
             fs::create_directory(lock);
         }},
        {"a link",
         [](const fs::path& lock) {
             fs::remove(lock);
             fs::create_symlink(lock.parent_path().parent_path() / "elsewhere.lock", lock);
         }},
        {"a pipe",
         [](const fs::path& lock) {
             fs::remove(lock);
             ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
         }},
        {"unreadable", [](const fs::path& lock) { fs::permissions(lock, fs::no_perms); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto first = MakeGame();
        const auto second = MakeGame();
        const auto shared = SharedFolders(*first);
        const fs::path lock = first->StorageFolder() / "Game.lock";
        first->Start({}, shared);
        ASSERT_TRUE(first->WaitForEvent("frames")) << first->LogText();
        ASSERT_TRUE(fs::exists(lock));
        c.make(lock);

        second->Start({}, shared);
        EXPECT_EQ(second->WaitForExit(CGameProcess::kPatience), kExitAlreadyRunning) << second->ErrorOutput();
        EXPECT_THAT(second->ErrorOutput(), HasSubstr("The game is already running"));
        EXPECT_TRUE(second->Events().empty());

        first->Write("quit.txt", "");
        EXPECT_EQ(first->WaitForExit(CGameProcess::kPatience), 0) << first->ErrorOutput();
        second->Start({}, shared);
        ASSERT_TRUE(second->WaitForEvent("frames")) << second->ErrorOutput();
        second->Write("quit.txt", "");
        EXPECT_EQ(second->WaitForExit(CGameProcess::kPatience), 0) << second->ErrorOutput();
        EXPECT_THAT(ReadBytes(first->StorageFolder() / "Players/Anna.save"), HasSubstr("\"Anna\""));
        EXPECT_FALSE(fs::exists(first->GameFolder().parent_path() / "state"));
    }
}

// A file where the storage folder, or a folder above it, should be: the game says what is in
// the way and stops, instead of starting with no players in a folder of its own choice.
TEST_F(StorageFolders, AFileWhereTheStorageFolderShouldBeStopsTheGame)
{
    for (const char* above : {"", "../.."}) {
        SCOPED_TRACE(above);
        const auto game = MakeGame();
        const fs::path inTheWay = (game->StorageFolder() / above).lexically_normal();
        fs::remove_all(inTheWay);
        std::ofstream(inTheWay.string()) << "somebody's";

        game->Start({}, SharedFolders(*game));
        EXPECT_EQ(game->WaitForExit(CGameProcess::kPatience), 1) << game->ErrorOutput();
        EXPECT_THAT(game->ErrorOutput(), HasSubstr(inTheWay.string() + " is in the way"));
        EXPECT_EQ(ReadBytes(inTheWay), "somebody's");
        EXPECT_FALSE(fs::exists(game->GameFolder().parent_path() / "state"));
        EXPECT_FALSE(fs::exists(game->GameFolder() / "Players"));
        EXPECT_TRUE(game->Events().empty());
    }
}

// Runs the program with the storage folder made read-only, or a full small file system of its
// own, in a mount namespace of its own (gone with it), holding the seed folder's files; copies
// what the folder holds afterwards to the "after" folder and ends with the program's exit code.
constexpr const char* kUnwritableStorage = R"(
storage=$1 seed=$2 after=$3 mode=$4
shift 4
case $mode in
readonly) { mount --bind "$seed" "$storage" && mount -o remount,bind,ro "$storage"; } || exit 77 ;;
full)
    { mount -t tmpfs -o size=256k tmpfs "$storage" && cp -a "$seed/." "$storage/"; } || exit 77
    cat /dev/zero > "$storage/filler" 2>/dev/null ;;
esac
"$@"
code=$?
cp -a "$storage/." "$after/"
exit $code
)";

// The players' folder that cannot be written is never swapped for an empty one elsewhere: the
// game says which folder and why, stops before it plays anything it could not save, and the
// players are there as they were.
TEST_F(StorageFolders, AFolderHoldingThePlayersThatCannotBeWrittenStopsTheGameAndKeepsThem)
{
    struct SCase {
        const char* mode;
        const char* reason;
        std::vector<std::string> allowedAfter; // besides the player's files
    };
    const SCase cases[] = {
        {"readonly", "Read-only file system", {}},
        {"full", "No space left on device", {"filler"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto game = MakeGame();
        const fs::path root = game->GameFolder().parent_path();
        const std::string profile = R"({"GameData":{"Name":"Anna","Groups":{"Run":{"frame":"41"}}},"CRC":0})";
        const std::string settings = ReadBytes(game->StorageFolder() / "config.json");
        fs::create_directories(root / "seed/Players");
        fs::create_directories(root / "after");
        std::ofstream(root / "seed/Players/Anna.save", std::ios::binary) << profile;
        std::ofstream(root / "seed/config.json", std::ios::binary) << settings;
        const auto gameBefore = Names(game->GameFolder());

        game->StartThrough({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                            kUnwritableStorage, "sh", game->StorageFolder().string(), (root / "seed").string(),
                            (root / "after").string(), c.mode},
                           SharedFolders(*game));
        const std::optional<int> exit = game->WaitForExit(CGameProcess::kPatience);
        ASSERT_TRUE(exit.has_value());
        if (*exit == kExitNoMount)
            GTEST_SKIP() << "this process may not mount file systems: " << game->ErrorOutput();

        EXPECT_EQ(*exit, 1) << game->ErrorOutput();
        EXPECT_THAT(game->ErrorOutput(),
                    HasSubstr("The game keeps its players and settings in " + game->StorageFolder().string()));
        EXPECT_THAT(game->ErrorOutput(), HasSubstr(std::string("can't be written: ") + c.reason));
        EXPECT_EQ(ReadBytes(root / "after/Players/Anna.save"), profile);
        EXPECT_EQ(ReadBytes(root / "after/config.json"), settings);
        std::vector<std::string> expected{"Players", "Players/Anna.save", "config.json"};
        expected.insert(expected.end(), c.allowedAfter.begin(), c.allowedAfter.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(root / "after"), expected);
        // No other folder was taken: neither the state folder nor the game's own.
        EXPECT_FALSE(fs::exists(root / "state"));
        EXPECT_EQ(Names(game->GameFolder()), gameBefore);
        EXPECT_TRUE(game->Events().empty());
    }
}

// Runs the program with a folder of the storage folder (its "Players", or itself) made read-only
// in a mount namespace of its own (gone with it), or with the permissions of the mode as an
// ordinary user: the superuser that CI runs as writes and lists through any permission, so the
// program then runs as nobody.
constexpr const char* kUnwritableFolder = R"sh(
storage=$1 root=$2 mode=$3 folder=$4
shift 4
case $mode in
readonly) { mount --bind "$folder" "$folder" && mount -o remount,bind,ro "$folder"; } || exit 77 ;;
*)
    chmod "$mode" "$folder" || exit 77
    if [ "$(id -u)" = 0 ]; then
        { chown -R 65534:65534 "$storage" && chmod 755 "$root"; } || exit 77
        exec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    fi ;;
esac
exec "$@"
)sh";

// The players' folder is held to what the storage folder is: one that can't take a save, or
// can't show its players, stops the game before anything is played, and the players stay.
TEST_F(StorageFolders, APlayersFolderThatCannotBeWrittenOrListedStopsTheGameAndKeepsThem)
{
    struct SCase {
        const char* mode;
        const char* reason;
    };
    const SCase cases[] = {
        {"readonly", "Read-only file system"},
        {"555", "Permission denied"},
        {"000", "Permission denied"},
        {"333", "Permission denied (its players can't be listed)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto game = MakeGame();
        const fs::path root = game->GameFolder().parent_path();
        const fs::path players = game->StorageFolder() / "Players";
        const std::string profile = R"({"GameData":{"Name":"Anna","Groups":{"Run":{"frame":"41"}}},"CRC":0})";
        fs::create_directories(players);
        std::ofstream((players / "Anna.save").string(), std::ios::binary) << profile;

        game->StartThrough({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                            kUnwritableFolder, "sh", game->StorageFolder().string(), root.string(), c.mode,
                            players.string()},
                           SharedFolders(*game));
        const std::optional<int> exit = game->WaitForExit(CGameProcess::kPatience);
        ASSERT_TRUE(exit.has_value());
        if (*exit == kExitNoMount)
            GTEST_SKIP() << "this process may not mount file systems or change users: " << game->ErrorOutput();
        fs::permissions(players, fs::owner_all);

        EXPECT_EQ(*exit, 1) << game->ErrorOutput();
        EXPECT_THAT(game->ErrorOutput(), HasSubstr("The game keeps its players in " + players.string()));
        EXPECT_THAT(game->ErrorOutput(), HasSubstr(std::string("can't be written: ") + c.reason));
        EXPECT_EQ(Names(players), std::vector<std::string>{"Anna.save"});
        EXPECT_EQ(ReadBytes(players / "Anna.save"), profile);
        EXPECT_FALSE(fs::exists(root / "state"));
        EXPECT_FALSE(fs::exists(game->StorageFolder() / "Log.log"));
        EXPECT_TRUE(game->Events().empty());
    }
}

// A storage folder the player can write but not read (mode 0300) can't be held against a second
// copy of the game, whose "Game.lock" alone a player or a sync tool could remove or replace: the
// game refuses it as it refuses one that can't be written, before anything is played, and the
// players stay.
TEST_F(StorageFolders, AStorageFolderThatCannotBeReadStopsTheGameAndKeepsThePlayers)
{
    const auto game = MakeGame();
    const fs::path root = game->GameFolder().parent_path();
    const fs::path storage = game->StorageFolder();
    const std::string profile = R"({"GameData":{"Name":"Anna","Groups":{"Run":{"frame":"41"}}},"CRC":0})";
    fs::create_directories(storage / "Players");
    std::ofstream((storage / "Players/Anna.save").string(), std::ios::binary) << profile;
    const auto before = Names(storage);

    game->StartThrough({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                        kUnwritableFolder, "sh", storage.string(), root.string(), "300", storage.string()},
                       SharedFolders(*game));
    const std::optional<int> exit = game->WaitForExit(CGameProcess::kPatience);
    ASSERT_TRUE(exit.has_value());
    if (*exit == kExitNoMount)
        GTEST_SKIP() << "this process may not change users: " << game->ErrorOutput();
    fs::permissions(storage, fs::owner_all);

    EXPECT_EQ(*exit, 1) << game->ErrorOutput();
    EXPECT_THAT(game->ErrorOutput(), HasSubstr("The game keeps its players and settings in " + storage.string()));
    EXPECT_THAT(game->ErrorOutput(),
                HasSubstr("can't be written: Permission denied (it can't be read, so a second copy of the game "
                          "could not be kept off it)"));
    EXPECT_EQ(Names(storage), before);
    EXPECT_EQ(ReadBytes(storage / "Players/Anna.save"), profile);
    EXPECT_FALSE(fs::exists(root / "state"));
    EXPECT_TRUE(game->Events().empty());
}

} // namespace
} // namespace ZAV
