#include "tests/Management/Screens/GameManagerTesting.h"

#include "Engine/Saving/ProfileFiles.h"
#include "Helpers/FileUtils.h"

#include <boost/property_tree/ptree.hpp>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

constexpr int kTrials = 20;
constexpr int kLongestRunMicroseconds = 30000;
// Enough values that one save takes a while to write, few enough that the sanitizer build loads
// the profile quickly on a loaded machine.
constexpr int kFillerValues = 1500;

// Saves the player over and over with a growing count, until it is killed. It runs engine code,
// which allocates, in a process forked beside the audio library's threads of the fixture: stopped
// by a lock one of them held at the fork, it would save less before the kill, never hang.
[[noreturn]] void SaveForever(const FS::Path& profile, uint64_t first)
{
    boost::property_tree::ptree tree;
    if (!LoadJsonFile(profile, tree, TreeLimits::kProfile))
        _exit(2);
    CPlayer player("Anna", profile, tree);
    for (uint64_t count = first;; ++count) {
        player.SetState("count", std::to_string(count), "Progress");
        Profiles::SaveProfile(player);
    }
}

// What a kill at each step of the saving would leave on disk: the players folder is copied aside
// before every write of a saved file, with the file half written, and once it is written but not
// yet renamed; the state after a rename is the one before the next write.
struct SKillPoints {
    std::filesystem::path players;
    std::filesystem::path states;
    int count = 0;
    bool secondHalf = false;

    void Capture()
    {
        const std::filesystem::path state = states / std::to_string(count++);
        std::filesystem::create_directories(state);
        std::filesystem::copy(players, state / "Players", std::filesystem::copy_options::recursive);
    }
};
SKillPoints killPoints;

ssize_t WriteCapturingKillPoints(int fd, const void* data, std::size_t size)
{
    killPoints.Capture();
    if (!killPoints.secondHalf && size > 1) {
        killPoints.secondHalf = true;
        return ::write(fd, data, size / 2);
    }
    killPoints.secondHalf = false;
    const ssize_t written = ::write(fd, data, size);
    killPoints.Capture();
    return written;
}

// Changing the current player, and deleting it, killed at every step: each start afterwards
// finds exactly one current player, no profile set aside, and no player lost.
TEST_F(GameManagerTest, AKillAtAnyStepOfChangingTheCurrentPlayerLeavesOneCurrentPlayer)
{
    Restart();
    for (const char* name : {"Anna", "Bert", "Carl"}) {
        GM().AddPlayer(name);
        GM().SetCurrPlayer(name);
    }
    GM().SetCurrPlayer("Anna");
    GM().SetSaveGameStateSnapshots(true);
    CTempFolder states;
    killPoints = {Players().string(), states.Path().string()};
    const FS::SaveWriteCall previous = FS::SetSaveWriteCall(&WriteCapturingKillPoints);
    GM().SetCurrPlayer("Bert");
    GM().DeletePlayer("Bert");
    GM().SetCurrPlayer("anna");
    FS::SetSaveWriteCall(previous);
    killPoints.Capture();
    manager_.reset();
    ASSERT_GE(killPoints.count, 12);

    const FS::Path storage = host_.storage_;
    for (int state = 0; state < killPoints.count; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        host_.storage_ = states.Path() / std::to_string(state);
        Restart();
        EXPECT_TRUE(GM().IsCurrPlayerExist());
        EXPECT_FALSE(GM().isCurrentProfileCorrupted_);
        EXPECT_EQ(GM().lastPlayersLoadResult_, "");
        EXPECT_TRUE(GM().IsPlayerExist("Anna"));
        EXPECT_TRUE(GM().IsPlayerExist("Carl"));
        manager_.reset();
    }
    host_.storage_ = storage;
    Restart();
    EXPECT_EQ(GM().GetCurrPlayerName(), "Anna");
    EXPECT_EQ(GM().GetProfilesCount(), 2u);
}

uint64_t SavedCount(CGameManager& manager)
{
    CGameStateRecord* record = manager.GetCurrPlayerGameState()->FindState("count", "Progress");
    return record ? std::stoull(record->GetAt(0)) : 0;
}

// A process that saves a profile in a loop is killed at random moments; every time the players
// are loaded afterwards, the player is there with the state of one whole save.
TEST_F(GameManagerTest, APlayerSurvivesTheSavingProcessKilledAtAnyMoment)
{
    Restart();
    GM().AddPlayer("Anna");
    GM().SetCurrPlayer("Anna");
    for (int value = 0; value < kFillerValues; ++value)
        GM().GetCurrPlayerGameState()->AddState("filler", "value number " + std::to_string(value), "Bulk");
    GM().SaveCurrentPlayer();
    const FS::Path profile = ProfilePath(Players(), "Anna");

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delay(0, kLongestRunMicroseconds);
    uint64_t count = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        manager_.reset();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForever(profile, count + 1);
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended by itself, status " << status;

        Restart();
        ASSERT_TRUE(GM().IsPlayerExist("Anna")) << "trial " << trial;
        ASSERT_EQ(GM().lastPlayersLoadResult_, "") << "trial " << trial;
        const uint64_t loaded = SavedCount(GM());
        EXPECT_GE(loaded, count) << "trial " << trial;
        EXPECT_EQ(GM().GetCurrPlayerGameState()->GetState("filler", "Bulk")->GetSize(),
                  static_cast<std::size_t>(kFillerValues));
        count = loaded;
    }
    EXPECT_FALSE(HasPlayerFile("Anna.save.bad"));
}

} // namespace
