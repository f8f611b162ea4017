#include "tests/Management/Screens/GameManagerTesting.h"

#include "Engine/Saving/ProfileFiles.h"
#include "src/FileSystemUnfinishedSaves.h"
#include "support/ForkedChild.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

std::string Repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Anna (current) and Bert, saved.
void MakeTwoPlayers(CGameManager& manager)
{
    manager.AddPlayer("Anna");
    manager.AddPlayer("Bert");
    manager.SetCurrPlayer("Bert");
    manager.SetCurrPlayer("Anna");
}

// A profile edited by hand into something the reader must not take: that profile alone goes
// aside, named in one error line with the reason, and the game carries on with the others.
TEST_F(GameManagerTest, AHandEditedProfileTheReaderRefusesIsSetAsideAndTheOthersKept)
{
    struct Case {
        const char* what;
        std::function<void(const FS::Path&)> write;
        std::string reason;
    };
    const Case cases[] = {
        {"nested 100,000 levels deep",
         [](const FS::Path& file) {
             FS::WriteStringToFile(file, Repeated("{\"a\":", 100000) + "1" + Repeated("}", 100000));
         },
         "nested deeper than the limit of 64 levels of a profile"},
        {"200 MB on disk",
         [](const FS::Path& file) {
             FS::WriteStringToFile(file, "{}");
             // Sparse: refused by its size, never read.
             boost::filesystem::resize_file(file, 200000000);
         },
         "190.7 MiB (200000000 bytes) is over the 4.0 MiB limit of a profile"},
        {"bytes that are not UTF-8",
         [](const FS::Path& file) { FS::WriteStringToFile(file, "{\"GameData\":{\"Name\":\"\xFF\xFE\"}}"); },
         "not JSON: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boost::filesystem::remove_all(Players());
        FS::CreateDirectories(Players());
        MakeTwoPlayers(Restart());
        manager_.reset();
        c.write(Players() / "Carl.save");
        const uint64_t size = boost::filesystem::file_size(Players() / "Carl.save");

        Restart();
        EXPECT_EQ(GM().lastPlayersLoadResult_, "Carl");
        EXPECT_EQ(GM().GetProfilesCount(), 2u);
        EXPECT_EQ(GM().GetCurrPlayerName(), "Anna");
        EXPECT_FALSE(GM().isCurrentProfileCorrupted_);
        EXPECT_FALSE(HasPlayerFile("Carl.save"));
        ASSERT_TRUE(HasPlayerFile("Carl.save.bad"));
        EXPECT_EQ(boost::filesystem::file_size(Players() / "Carl.save.bad"), size);
        EXPECT_TRUE(log_.Contains("Carl.save - profile can't be read: " + c.reason)) << log_.Text();
        EXPECT_TRUE(log_.Contains("; kept as ")) << log_.Text();

        // The next start finds nothing more to set aside.
        GM().SaveCurrentPlayer();
        Restart();
        EXPECT_EQ(GM().lastPlayersLoadResult_, "");
        EXPECT_EQ(GM().GetProfilesCount(), 2u);
    }
}

// The bytes of the profile the game writes for the player, who has got as far as `room`.
std::string ProfileOf(const std::string& name, const std::string& room)
{
    CTempFolder scratch;
    CPlayer player(name, scratch / "profile.save");
    player.SetState("room", room, "Progress");
    EXPECT_TRUE(Profiles::SaveProfile(player));
    return scratch.Read("profile.save");
}

// A profile changed from outside (a disk fault, a sync tool's conflict copy, a hand edit) into
// something that parses but that the game refuses, beside the whole older copy a killed save left:
// the start's clean-up keeps that copy, the loading reads the player from it and sets the changed
// file aside with its reason. A profile that names another player never costs that player its
// own file, and one without game data is refused like any damaged profile. The next start finds
// every player again and nothing more to set aside.
TEST_F(GameManagerTest, AProfileTheGameRefusesGivesWayToItsOlderWholeCopy)
{
    std::string crcFails = ProfileOf("Ann", "attic");
    crcFails[crcFails.find("\"attic\"") + 1] = 'A';
    struct SFile {
        std::string name; // "{ended}" and "{live}" stand for process ids
        std::string bytes;
        int age; // seconds before now
    };
    struct SCase {
        const char* what;
        std::vector<SFile> files;
        std::map<std::string, std::string> rooms;      // each player the game loads, and where it got
        std::string setAside;                          // lastPlayersLoadResult_
        std::string logged;                            // the line about the file set aside
        std::map<std::string, std::string> asideAfter; // the files set aside, with their bytes
    };
    const SCase cases[] = {
        {"CrcFails",
         {{"Ann.save", crcFails, 0}, {"Ann.save.tmp.{ended}", ProfileOf("Ann", "hall"), 60}},
         {{"Ann", "hall"}},
         "",
         "Ann.save - profile fails its CRC check; kept as ",
         {{"Ann.save.bad", crcFails}}},
        {"CrcFailsBesideACopyOfALiveProcess",
         {{"Ann.save", crcFails, 0}, {"Ann.save.tmp.{live}", ProfileOf("Ann", "hall"), 60}},
         {{"Ann", "hall"}},
         "",
         "Ann.save - profile fails its CRC check; kept as ",
         {{"Ann.save.bad", crcFails}}},
        {"AnotherPlayersProfile",
         {{"Cid.save", ProfileOf("Dan", "cellar"), 0},
          {"Cid.save.tmp.{ended}", ProfileOf("Cid", "hall"), 60},
          {"Dan.save", ProfileOf("Dan", "cellar"), 0}},
         {{"Cid", "hall"}, {"Dan", "cellar"}},
         "",
         "Cid.save - profile names another player, Dan; kept as ",
         {{"Cid.save.bad", ProfileOf("Dan", "cellar")}}},
        {"AnotherPlayersProfileWithoutACopy",
         {{"Cid.save", ProfileOf("Dan", "attic"), 0}, {"Dan.save", ProfileOf("Dan", "cellar"), 0}},
         {{"Dan", "cellar"}},
         "Cid",
         "Cid.save - another profile holds the player Dan; kept as ",
         {{"Cid.save.bad", ProfileOf("Dan", "attic")}}},
        {"AnEmptyObject",
         {{"Eve.save", "{}", 0}, {"Eve.save.tmp.{ended}", ProfileOf("Eve", "hall"), 60}},
         {{"Eve", "hall"}},
         "",
         "Eve.save - profile holds no \"GameData\"; kept as ",
         {{"Eve.save.bad", "{}"}}},
        {"AnEmptyArrayWithoutACopy",
         {{"Eve.save", "[]", 0}},
         {},
         "Eve",
         "Eve.save - profile holds no \"GameData\"; kept as ",
         {{"Eve.save.bad", "[]"}}},
        {"GameDataThatIsNoObject",
         {{"Eve.save", R"({"GameData":"Eve","CRC":"0"})", 0}},
         {},
         "Eve",
         "Eve.save - profile holds no \"GameData\"; kept as ",
         {{"Eve.save.bad", R"({"GameData":"Eve","CRC":"0"})"}}},
    };
    const std::string ended = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager_.reset();
        boost::filesystem::remove_all(Players());
        FS::CreateDirectories(Players());
        for (const SFile& file : c.files) {
            std::string name = file.name;
            for (const auto& [mark, pid] : {std::pair{"{ended}", ended}, {"{live}", live}})
                if (const std::size_t at = name.find(mark); at != std::string::npos)
                    name.replace(at, std::string(mark).size(), pid);
            folder_.Write("Players/" + name, file.bytes);
            boost::filesystem::last_write_time(Players() / name, std::time(nullptr) - file.age);
        }
        const std::size_t logBefore = log_.Text().size();
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            // As the start does: the clean-up of what killed runs left, then the loading.
            FS::RemoveUnfinishedSavesOfEndedRuns(Players(), Profiles::IsReadableProfileCopy);
            Restart();
            EXPECT_EQ(GM().lastPlayersLoadResult_, start == 0 ? c.setAside : "");
            EXPECT_EQ(GM().GetProfilesCount(), c.rooms.size());
            for (const auto& [name, room] : c.rooms) {
                EXPECT_TRUE(GM().IsPlayerExist(name)) << name;
                if (!GM().IsPlayerExist(name))
                    continue;
                GM().SetCurrPlayer(name);
                const CGameStateRecord* record = GM().GetCurrPlayerGameState()->FindState("room", "Progress");
                EXPECT_EQ(record ? record->GetAt(0) : "no progress", room) << name;
            }
        }
        const std::string logged = log_.Text().substr(logBefore);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        // Set aside once, at the first start.
        EXPECT_EQ(logged.find(c.logged), logged.rfind(c.logged)) << logged;
        std::vector<std::string> aside;
        for (const auto& entry : boost::filesystem::directory_iterator(Players()))
            if (EndsWith(entry.path().string(), ".bad"))
                aside.push_back(entry.path().filename().string());
        std::sort(aside.begin(), aside.end());
        std::vector<std::string> expectedAside;
        for (const auto& [name, bytes] : c.asideAfter) {
            expectedAside.push_back(name);
            if (HasPlayerFile(name)) {
                EXPECT_EQ(PlayerFile(name), bytes) << name;
            }
        }
        EXPECT_EQ(aside, expectedAside);
    }
}

// A name and game states holding bytes that are not UTF-8, saved over and over: the player is
// there after a restart with every byte, and nothing is set aside.
TEST_F(GameManagerTest, APlayerWithBytesThatAreNotUtf8IsKeptOverSavesAndRestarts)
{
    const std::string name = "\xFF\xFE name";
    Restart();
    GM().AddPlayer("Anna");
    GM().AddPlayer(name);
    GM().SetCurrPlayer(name);
    for (int save = 0; save < 3; ++save) {
        GM().GetCurrPlayerGameState()->SetState("door.\xC0", "\xE6\x9D" + std::to_string(save), "Hall.\x80");
        GM().SaveCurrentPlayer();
    }
    Restart();
    EXPECT_EQ(GM().lastPlayersLoadResult_, "");
    EXPECT_FALSE(GM().isCurrentProfileCorrupted_);
    EXPECT_EQ(GM().GetCurrPlayerName(), name);
    const CGameStateRecord* record = GM().GetCurrPlayerGameState()->FindState("door.\xC0", "Hall.\x80");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetAt(0), "\xE6\x9D"
                                "2");
    for (const auto& entry : boost::filesystem::directory_iterator(Players()))
        EXPECT_EQ(entry.path().extension(), ".save") << entry.path();
}

} // namespace
