#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"
#include "Engine/Saving/ProfileNames.h"
#include "Helpers/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using boost::property_tree::ptree;

constexpr const char* kDataStart = "{\"GameData\":";
constexpr const char* kCrcStart = ",\"CRC\":\"";

// The bytes of the file between the start of "GameData" and ",\"CRC\"", and the stored CRC.
struct SProfileBytes {
    std::string data;
    std::string crc;
};

SProfileBytes SplitProfile(const std::string& file)
{
    const std::size_t start = file.find(kDataStart);
    const std::size_t end = file.rfind(kCrcStart);
    if (start != 0 || end == std::string::npos)
        return {};
    const std::size_t crcStart = end + std::string(kCrcStart).size();
    return {file.substr(std::string(kDataStart).size(), end - std::string(kDataStart).size()),
            file.substr(crcStart, file.find('"', crcStart) - crcStart)};
}

// zlib's CRC-32 as a signed 32-bit number, the form the file stores.
std::string SignedZlibCrc(const std::string& bytes)
{
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(crc)));
}

// The CRC-32 of zip and PNG (reflected, polynomial 0xEDB88320) bit by bit: a reading of its own
// beside zlib's table-driven one.
uint32_t BitwiseCrc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class ProfileFilesTest : public testing::Test {
protected:
    CPlayer& MakePlayer(const std::string& name)
    {
        player_ = std::make_unique<CPlayer>(name, ProfilePath(folder_.Path(), name));
        return *player_;
    }
    std::string ProfileText(const std::string& name)
    {
        return FS::ReadFileToString(ProfilePath(folder_.Path(), name));
    }
    bool IsCorrupted(const std::string& text, bool ignore = false)
    {
        ptree tree;
        EXPECT_TRUE(ParseJsonString(text, tree)) << text;
        return Profiles::IsProfileCorrupted(tree, Profiles::kDataKey, ignore);
    }

    // The bytes of the profile the game writes for the player with one game state.
    static std::string SavedProfile(const std::string& name, const std::string& state)
    {
        CTempFolder scratch;
        CPlayer player(name, scratch / "profile.save");
        player.AddState("s", state, "g");
        EXPECT_TRUE(Profiles::SaveProfile(player));
        return scratch.Read("profile.save");
    }

    CTempFolder folder_;
    CLogCapture log_;
    std::unique_ptr<CPlayer> player_;
};

TEST_F(ProfileFilesTest, TheStoredCrcIsZlibsOverTheBytesOfGameData)
{
    CPlayer& player = MakePlayer("Ängel");
    player.AddState("path", "a/b", "Scenes");
    player.AddState("note", "李雷 \"quoted\"", "Scenes");
    player.Settings().musicVolume = 0.7f;
    player.Settings().aspectRatio = true;
    ASSERT_TRUE(Profiles::SaveProfile(player));

    const std::string text = ProfileText("Ängel");
    EXPECT_NE(text.find("\"MusicVolume\":\"0.699999988\""), std::string::npos) << text;
    EXPECT_NE(text.find("a\\/b"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Settings\":{\"MusicVolume\""), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    const SProfileBytes bytes = SplitProfile(text);
    ASSERT_FALSE(bytes.data.empty()) << text;
    EXPECT_EQ(bytes.crc, SignedZlibCrc(bytes.data));
    EXPECT_FALSE(IsCorrupted(text));

    // The same check as another tool of the game reads the file: the bytes between the first
    // "GameData" key and the last "CRC" key, their CRC-32 computed bit by bit, as a signed number.
    const std::size_t start = text.find(kDataStart);
    const std::size_t end = text.rfind(",\"CRC\"");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::size_t dataStart = start + std::string(kDataStart).size();
    const uint32_t crc = BitwiseCrc32(text.substr(dataStart, end - dataStart));
    EXPECT_EQ(std::to_string(static_cast<int32_t>(crc)), bytes.crc);
}

TEST_F(ProfileFilesTest, TheCheckFollowsTheTreeNotTheLayout)
{
    MakePlayer("Anna").AddState("s", "v", "g");
    ASSERT_TRUE(Profiles::SaveProfile(*player_));
    const std::string text = ProfileText("Anna");

    std::string spaced = text;
    spaced.insert(spaced.find("\"Name\""), "\n  ");
    EXPECT_FALSE(IsCorrupted(spaced));

    std::string renamed = text;
    renamed[renamed.find("\"Anna\"") + 1] = 'B';
    EXPECT_TRUE(IsCorrupted(renamed));
    EXPECT_FALSE(IsCorrupted(renamed, true));

    const SProfileBytes bytes = SplitProfile(text);
    EXPECT_TRUE(IsCorrupted(std::string(kDataStart) + bytes.data + "}"));
    EXPECT_FALSE(IsCorrupted("{\"CRC\":\"5\"}"));
    // As older profiles were written: the CRC counted the writer's final newline.
    const std::string older =
        std::string(kDataStart) + bytes.data + kCrcStart + SignedZlibCrc(bytes.data + "\n") + "\"}";
    EXPECT_FALSE(IsCorrupted(older));
    // An unsigned CRC at or above 2^31 does not read as a signed number.
    const uint32_t crc = Profiles::Crc32(bytes.data);
    if (crc >= 0x80000000u)
        EXPECT_TRUE(IsCorrupted(std::string(kDataStart) + bytes.data + kCrcStart + std::to_string(crc) + "\"}"));
}

TEST_F(ProfileFilesTest, SettingsKeepTheirDefaultWhereTheProfileHasNothingReadable)
{
    ptree tree;
    ASSERT_TRUE(
        ParseJsonString(R"({"GameData":{"Current":"1","Settings":{"MusicVolume":"abc",)"
                        R"("SoundVolume":"1.5","Fullscreen":"0","CustomCursor":"false","AspectRatio":"1"}}})",
                        tree));
    const CPlayer player("stem", folder_ / "stem.save", tree);
    EXPECT_EQ(player.GetName(), "stem");
    EXPECT_TRUE(player.IsCurrent());
    EXPECT_FLOAT_EQ(player.Settings().musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(player.Settings().soundVolume, 1.5f);
    EXPECT_FALSE(player.Settings().fullscreen);
    EXPECT_FALSE(player.Settings().customCursor);
    EXPECT_TRUE(player.Settings().aspectRatio);

    const CPlayer empty("other", folder_ / "other.save", ptree());
    EXPECT_EQ(empty.GetName(), "other");
    EXPECT_FALSE(empty.IsCurrent());
    EXPECT_TRUE(empty.Settings().fullscreen);
}

TEST_F(ProfileFilesTest, NamesBecomeStemsThatStayInTheFolderAndComeBack)
{
    struct Case {
        const char* name;
        const char* stem;
    };
    const Case cases[] = {
        {"Anna", "Anna"},
        {"Ängel", "Ängel"},
        {"李雷", "李雷"},
        {"a/b", "a%2Fb"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {"x_save_0001", "x%5Fsave_0001"},
        {"con", "con"},
        {"a\\b", "a%5Cb"},
        {"50%", "50%25"},
        {"tab\there", "tab%09here"},
        {"my_save", "my_save"},
        {"x_save_001", "x_save_001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeProfileStem(c.name), c.stem);
        EXPECT_EQ(DecodeProfileStem(c.stem), c.name);
        EXPECT_FALSE(IsSnapshotStem(c.stem)) << c.name;
        // Every copy of the player's files is that player's, whose profile the game takes from it.
        for (const FS::Path& file : {ProfilePath(folder_.Path(), c.name), SnapshotPath(folder_.Path(), c.name, 7)})
            for (const char* suffix : {"", ".tmp", ".tmp.42"})
                EXPECT_EQ(PlayerOfProfileFile(file.string() + suffix), c.name) << file << suffix;
        EXPECT_EQ(ProfilePath(folder_.Path(), c.name).parent_path(), folder_.Path()) << c.name;
        EXPECT_TRUE(IsSnapshotStem(SnapshotPath(folder_.Path(), c.name, 1).stem().string())) << c.name;
    }
    EXPECT_EQ(SnapshotPath(folder_.Path(), "a", 42).filename().string(), "a_save_0042.save");
    EXPECT_EQ(SnapshotPath(folder_.Path(), "a", 12345).filename().string(), "a_save_12345.save");
    for (const char* other : {"notes.txt", ".save", "Anna.save.bad", "Anna.save.tmpx", "Anna.save.tmp.42a"})
        EXPECT_EQ(PlayerOfProfileFile(other), std::nullopt) << other;
    EXPECT_EQ(DecodeProfileStem("100%"), "100%");
    EXPECT_EQ(DecodeProfileStem("%zz"), "%zz");
}

TEST_F(ProfileFilesTest, SnapshotsFollowTheCounterAndTheCapKeepsTheNewest)
{
    CPlayer& player = MakePlayer("Anna");
    for (uint32_t number : {3u, 4u, 5u, 7u})
        folder_.Write(SnapshotPath(folder_.Path(), "Anna", number).filename().string(), "old");
    player.SetSnapshotCounter(3);
    ASSERT_TRUE(Profiles::SaveProfile(player));
    Profiles::SavePlayerSnapshot(player, folder_.Path(), 0);
    EXPECT_EQ(player.GetSnapshotCounter(), 4u);
    const std::string snapshot = FS::ReadFileToString(SnapshotPath(folder_.Path(), "Anna", 3));
    EXPECT_NE(snapshot.find("\"SnapshotCounter\":\"3\""), std::string::npos);
    EXPECT_FALSE(FS::Exists(SnapshotPath(folder_.Path(), "Anna", 4)));
    EXPECT_FALSE(FS::Exists(SnapshotPath(folder_.Path(), "Anna", 5)));
    // The walk ends at the first gap.
    EXPECT_TRUE(FS::Exists(SnapshotPath(folder_.Path(), "Anna", 7)));

    player.SetSnapshotCounter(1);
    for (int save = 0; save < 6; ++save)
        Profiles::SavePlayerSnapshot(player, folder_.Path(), 3);
    for (uint32_t number = 1; number <= 6; ++number)
        EXPECT_EQ(FS::Exists(SnapshotPath(folder_.Path(), "Anna", number)), number >= 4) << number;
}

// A disk that fills up after the first bytes of a save.
ssize_t FullDiskWrite(int fd, const void* data, std::size_t size)
{
    if (size > 8)
        return ::write(fd, data, 8);
    errno = ENOSPC;
    return -1;
}

class FullDisk {
public:
    FullDisk() : previous_(FS::SetSaveWriteCall(&FullDiskWrite)) {}
    ~FullDisk() { FS::SetSaveWriteCall(previous_); }

private:
    FS::SaveWriteCall previous_;
};

TEST_F(ProfileFilesTest, AFullDiskKeepsThePreviousProfileAndSaysSo)
{
    CPlayer& player = MakePlayer("Anna");
    player.AddState("s", "old", "g");
    ASSERT_TRUE(Profiles::SaveProfile(player));
    const std::string before = ProfileText("Anna");

    player.SetState("s", "new", "g");
    {
        FullDisk full;
        EXPECT_FALSE(Profiles::SaveProfile(player));
    }
    EXPECT_EQ(ProfileText("Anna"), before);
    EXPECT_TRUE(FS::FindUnfinishedSave(folder_ / "Anna.save").empty());
    EXPECT_TRUE(log_.Contains("No space left on device"));
    EXPECT_TRUE(log_.Contains("Anna - profile not saved; the previous one is kept."));
}

TEST_F(ProfileFilesTest, TheListingTakesProfilesOnlyAndAdoptsAnUnfinishedFirstSave)
{
    const std::string cara = SavedProfile("Cara", "1");
    const std::string dora = SavedProfile("Dora", "2");
    folder_.Write("Anna.save", "{}");
    folder_.Write("Anna_save_0001.save", "{}");
    folder_.Write("Bert.save.tmp", "{\"GameData\":{}}");
    folder_.Write("Anna.save.tmp", "stale");
    // Of a first save cut short in two runs, the newer is taken.
    folder_.Write("Cara.save.tmp.4242", "older");
    boost::filesystem::last_write_time(folder_ / "Cara.save.tmp.4242", std::time(nullptr) - 60);
    folder_.Write("Cara.save.tmp.17", cara);
    // A newer copy torn (two first saves cut short in a row) gives way to an older whole one.
    folder_.Write("Dora.save.tmp.4242", dora);
    boost::filesystem::last_write_time(folder_ / "Dora.save.tmp.4242", std::time(nullptr) - 3600);
    folder_.Write("Dora.save.tmp.17", dora.substr(0, dora.size() / 2));
    // So does a newer one that the game refuses: its CRC fails, or it is another player's.
    folder_.Write("Emil.save.tmp.4242", SavedProfile("Emil", "3"));
    boost::filesystem::last_write_time(folder_ / "Emil.save.tmp.4242", std::time(nullptr) - 3600);
    std::string crcFails = SavedProfile("Emil", "4");
    char& lastCrcDigit = crcFails[crcFails.rfind('"') - 1];
    lastCrcDigit = lastCrcDigit == '9' ? '8' : '9';
    folder_.Write("Emil.save.tmp.17", crcFails);
    folder_.Write("Finn.save.tmp.4242", SavedProfile("Finn", "5"));
    boost::filesystem::last_write_time(folder_ / "Finn.save.tmp.4242", std::time(nullptr) - 3600);
    folder_.Write("Finn.save.tmp.17", SavedProfile("Dora", "6"));
    folder_.Write("Carl.save.bad", "{}");
    folder_.Write("notes.txt", "");
    boost::filesystem::create_directory(folder_ / "Dir.save");
    std::vector<std::string> names;
    for (const FS::Path& path : Profiles::ListProfileFiles(folder_.Path()))
        names.push_back(path.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Anna.save", "Bert.save", "Cara.save", "Dora.save", "Emil.save",
                                               "Finn.save"}));
    EXPECT_EQ(folder_.Read("Bert.save"), "{\"GameData\":{}}");
    EXPECT_EQ(folder_.Read("Cara.save"), cara);
    EXPECT_EQ(folder_.Read("Cara.save.tmp.4242"), "older");
    EXPECT_EQ(folder_.Read("Dora.save"), dora);
    EXPECT_EQ(folder_.Read("Emil.save"), SavedProfile("Emil", "3"));
    EXPECT_EQ(folder_.Read("Finn.save"), SavedProfile("Finn", "5"));
    EXPECT_EQ(folder_.Read("Anna.save"), "{}");
}

// Scripts may store any bytes in a player's name and game state: the profile written must read
// back, pass its own check and give back the bytes, or the player is lost at the next start.
TEST_F(ProfileFilesTest, EveryByteInNamesAndValuesComesBackFromTheProfile)
{
    constexpr int kBytesPerPlayer = 16;
    for (int first = 0; first < 256; first += kBytesPerPlayer) {
        std::string name = "p\xFF\xFE";
        for (int byte = first; byte < first + kBytesPerPlayer; ++byte)
            name += static_cast<char>(byte);
        CPlayer& player = MakePlayer(name + ".");
        // Without the empty default group, which is not written.
        player.Clear("");
        for (int byte = first; byte < first + kBytesPerPlayer; ++byte) {
            const std::string text = std::string("\xFF\xFE") + static_cast<char>(byte) + ".";
            player.AddState(text, text + text, text);
            player.AddState("door", text, "Hall");
        }
        for (int save = 0; save < 2; ++save)
            ASSERT_TRUE(Profiles::SaveProfile(player)) << first;

        ptree tree;
        std::string fault;
        ASSERT_TRUE(LoadJsonFile(player.GetFilePath(), tree, TreeLimits::kProfile, &fault))
            << first << " " << fault;
        EXPECT_FALSE(Profiles::IsProfileCorrupted(tree, Profiles::kDataKey, false)) << first;
        CPlayer read("other", player.GetFilePath(), tree);
        EXPECT_EQ(read.GetName(), name + ".") << first;
        EXPECT_EQ(read.GetStates(), player.GetStates()) << first;
    }
    for (const auto& entry : boost::filesystem::directory_iterator(folder_.Path()))
        EXPECT_EQ(entry.path().extension(), ".save") << entry.path();
    EXPECT_FALSE(log_.Contains("Error")) << log_.Text();
}

// Earlier builds wrote raw whatever the reader took, which includes over-long forms and encoded
// surrogates: such a profile must still pass its check, so the writer leaves those bytes as they
// were and escapes only what the reader refuses.
TEST_F(ProfileFilesTest, AProfileOfAnEarlierBuildWithLaxUtf8PassesItsCheck)
{
    const std::string data = "{\"State\":{\"Hall\":{\"door\":\"\xC0\x80 \xED\xA0\x80 \xE6\x9D\x8E\"}},"
                             "\"SnapshotCounter\":\"1\",\"Name\":\"\xF4\x90\x80\x80\"}";
    const std::string text = std::string(kDataStart) + data + kCrcStart + SignedZlibCrc(data) + "\"}\n";
    ptree tree;
    ASSERT_TRUE(ParseJsonString(text, tree, TreeLimits::kProfile));
    EXPECT_FALSE(Profiles::IsProfileCorrupted(tree, Profiles::kDataKey, false));
    EXPECT_EQ(Profiles::DataText(tree, Profiles::kDataKey), data);
}

// Found by the profile fuzzer: "door." was written as the path "door" + "", so the written
// profile held other data than the one read and failed its own check.
TEST_F(ProfileFilesTest, AProfileReadAndWrittenAgainPassesItsOwnCheck)
{
    ptree read;
    ASSERT_TRUE(ParseJsonString(R"({"GameData":{"State":{"H":{"door.":"","door":"e"}}}})", read));
    CPlayer player("player", folder_ / "player.save", read);
    ASSERT_TRUE(Profiles::SaveProfile(player));
    ptree written;
    ASSERT_TRUE(LoadJsonFile(player.GetFilePath(), written, TreeLimits::kProfile));
    EXPECT_FALSE(Profiles::IsProfileCorrupted(written, Profiles::kDataKey, false));
    CPlayer again("player", player.GetFilePath(), written);
    EXPECT_EQ(*again.FindState("door.", "H"), (std::vector<std::string>{""}));
    EXPECT_EQ(*again.FindState("door", "H"), (std::vector<std::string>{"e"}));
}

} // namespace
