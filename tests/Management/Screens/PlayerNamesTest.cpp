#include "tests/Management/Screens/GameManagerTesting.h"

#include "Engine/Saving/ProfileFiles.h"

#include <boost/filesystem/operations.hpp>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

const std::size_t kLongestStem = kMaxFileNameBytes - kLongestProfileSuffixBytes;

// Names whose files would not fit the file system are refused the way a duplicate is: no player,
// an error line, nothing thrown into the script; the others are saved and found again after a
// restart, under the name they were given.
TEST_F(GameManagerTest, NamesAreKeptOrRefusedByTheLengthOfTheirFiles)
{
    struct Case {
        const char* label;
        std::string name;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"300 bytes", std::string(300, 'a'), false},
        {"250 bytes", std::string(250, 'b'), false},
        {"one past the longest", std::string(kLongestStem + 1, 'c'), false},
        {"the longest", std::string(kLongestStem, 'd'), true},
        {"83 CJK characters", Repeat("李", 83), false},
        {"70 CJK characters", Repeat("李", kLongestStem / 3), true},
        {"83 slashes", Repeat("/", 83), false},
        {"70 slashes", Repeat("/", kLongestStem / 3), true},
        {"control characters", "Eve\n\x1b[31m\t\x7f", true},
    };
    Restart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The script's own call, which fails the test on any error raised into the script.
        Lua::SetGlobal(L_, "name", c.name);
        RunScript(L_, "GM:AddPlayer(name)");
        EXPECT_EQ(GM().IsPlayerExist(c.name), c.kept);
        EXPECT_EQ(FitsFileNameLimit(c.name), c.kept);
        if (!c.kept) {
            EXPECT_TRUE(log_.Contains("name too long for a profile file name"));
            continue;
        }
        GM().SetCurrPlayer(c.name);
        GM().SetSaveGameStateSnapshots(true);
        GM().GetCurrPlayerGameState()->AddState("owner", c.label, "Default");
        GM().SaveCurrentPlayer();
        GM().SetSaveGameStateSnapshots(false);
        EXPECT_TRUE(boost::filesystem::exists(SnapshotPath(Players(), c.name, 1)));
    }
    Restart();
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(GM().IsPlayerExist(c.name), c.kept);
        if (!c.kept)
            continue;
        GM().SetCurrPlayer(c.name);
        ASSERT_EQ(GM().GetCurrPlayerName(), c.name);
        EXPECT_EQ(GM().GetCurrPlayerGameState()->GetState("owner", "Default")->GetAt(0), c.label);
        // Deleting goes through the longest temporary names the folder sees.
        EXPECT_NO_THROW(GM().DeletePlayer(c.name));
        EXPECT_FALSE(GM().IsPlayerExist(c.name));
    }
    EXPECT_TRUE(boost::filesystem::is_empty(Players()));
    // Outside text reaches the log escaped: one line per message.
    EXPECT_FALSE(log_.Contains("Eve\n"));
    EXPECT_FALSE(log_.Contains("\x1b"));
    EXPECT_TRUE(log_.Contains("Current player name: Eve\\n\\x1B[31m\t\\x7F"));
}

// A hand-edited profile may carry a stored name longer than any file name: the player keeps the
// file it came in, and saving goes on there.
TEST_F(GameManagerTest, AStoredNameTooLongForAFileNameKeepsItsProfileFile)
{
    const std::string name(300, 'n');
    const FS::Path file = Players() / "short.save";
    ASSERT_TRUE(Profiles::SaveProfile(CPlayer(name, file)));
    Restart();
    ASSERT_EQ(GM().GetCurrPlayerName(), name);
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    GM().GetCurrPlayerGameState()->AddState("kept", "yes", "Default");
    GM().SaveCurrentPlayer();
    Restart();
    ASSERT_EQ(GM().GetCurrPlayerName(), name);
    EXPECT_EQ(GM().GetCurrPlayerGameState()->GetState("kept", "Default")->GetAt(0), "yes");
    EXPECT_TRUE(HasPlayerFile("short.save"));
}

// One player by one comparison everywhere: the duplicate check, choosing the current player and
// the start-up scan agree that letter case and composed or decomposed accents don't count.
TEST_F(GameManagerTest, NamesDifferingInCaseOrNormalisationAreOnePlayer)
{
    struct Case {
        const char* label;
        std::string stored;
        std::string asked;
    };
    const std::vector<Case> cases = {
        {"composed, asked decomposed", "Caf\xC3\xA9", "Cafe\xCC\x81"},
        {"decomposed, asked composed", "Zoe\xCC\x88", "Zo\xC3\xAB"},
        {"letter case", "Anna", "ANNA"},
        {"case and normalisation", "\xC3\x89mile", "e\xCC\x81MILE"},
    };
    Restart();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GM().AddPlayer(c.stored);
        const unsigned count = GM().GetProfilesCount();
        GM().AddPlayer(c.asked);
        EXPECT_EQ(GM().GetProfilesCount(), count);
        EXPECT_TRUE(GM().IsPlayerExist(c.asked));
        GM().SetCurrPlayer(c.asked);
        EXPECT_EQ(GM().GetCurrPlayerName(), c.stored);
    }
    // Bytes that are not UTF-8 are not merged into one replacement character.
    GM().AddPlayer("x\xFF");
    GM().AddPlayer("x\xFE");
    EXPECT_EQ(GM().GetProfilesCount(), cases.size() + 2);

    // A second profile of the same player in the other form, as an older run could leave it: one
    // of the two is kept and the other set aside (which one follows the folder's listing order).
    manager_.reset();
    const Case& twice = cases.front();
    ASSERT_TRUE(Profiles::SaveProfile(CPlayer(twice.asked, ProfilePath(Players(), twice.asked))));
    Restart();
    // (The two players above were never saved.)
    EXPECT_EQ(GM().GetProfilesCount(), cases.size());
    EXPECT_TRUE(GM().lastPlayersLoadResult_ == EncodeProfileStem(twice.asked) ||
                GM().lastPlayersLoadResult_ == EncodeProfileStem(twice.stored))
        << GM().lastPlayersLoadResult_;
    EXPECT_TRUE(GM().IsCurrPlayerExist());
}

} // namespace
