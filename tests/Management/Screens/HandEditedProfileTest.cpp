#include "tests/Management/Screens/GameManagerTesting.h"

#include <boost/filesystem/operations.hpp>

#include <functional>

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
