/*
 * Tests the audio data sources on files written into the fixture's folder: the memory source keeps
 * seeks and reads inside its bytes, the file source reads to the end and seeks back, both come out
 * empty and logged for a missing file, and a file read from a pack decodes as its loose copy does.
 */
#include "Audio/AudioFileDataSource.h"
#include "Audio/AudioMemoryDataSource.h"
#include "Audio/MusicStream.h"
#include "core/nrePackWriter.h"
#include "Strings/StringUtils.h"

#include "AudioTest.h"

#include <array>

namespace ZAV::Test {
namespace {

using AudioDataSource = AudioTest;

TEST_F(AudioDataSource, MemorySourceStaysWithinItsBytes)
{
    folder_.Write("ten.bin", "0123456789");
    CAudioMemoryDataSource source(FS::Path("ten.bin"));
    std::array<char, 8> buffer{};
    EXPECT_EQ(source.getSize(), 10);

    struct Case {
        sf::Int64 seekTo;
        sf::Int64 position;
        sf::Int64 readCount;
        sf::Int64 got;
    };
    // With ten bytes, any seek at or past the end lands on index 9 and a negative one on 0, so the
    // next read of 4 gets 1 or 4 bytes; a count of 0 or below reads nothing.
    const Case cases[] = {
        {10, 9, 4, 1}, // the last byte, never past it
        {9, 9, 4, 1},  {-5, 0, 4, 4}, {3, 3, 0, 0}, {3, 3, -2, 0}, {42, 9, 8, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source.seek(c.seekTo), c.position) << c.seekTo;
        EXPECT_EQ(source.read(buffer.data(), c.readCount), c.got) << c.seekTo;
    }
    // Reading can still carry the position to 10, one past the last byte that seeking reaches.
    source.seek(8);
    ASSERT_EQ(source.read(buffer.data(), 8), 2);
    EXPECT_EQ(std::string(buffer.data(), 2), "89");
    EXPECT_EQ(source.tell(), 10);
}

TEST_F(AudioDataSource, FileSourceReadsToTheEndAndSeeksAgain)
{
    folder_.Write("thousand.bin", std::string(1000, 'x'));
    CAudioFileDataSource source(FS::Path("thousand.bin"));
    std::array<char, 64> buffer{};
    EXPECT_EQ(source.getSize(), 1000);
    EXPECT_EQ(source.read(buffer.data(), 0), 0);
    // From 980 only 20 of the 1000 bytes remain, so a read of 64 gets 20.
    EXPECT_EQ(source.seek(980), 980);
    EXPECT_EQ(source.read(buffer.data(), 64), 20);
    EXPECT_EQ(source.seek(0), 0);
    EXPECT_EQ(source.read(buffer.data(), 64), 64);
    EXPECT_EQ(source.tell(), 64);
    EXPECT_FALSE(log_.Contains("Error"));
}

TEST_F(AudioDataSource, MissingFilesGiveEmptySourcesAndReports)
{
    std::array<char, 4> buffer{};
    {
        CAudioFileDataSource file(FS::Path("nowhere.ogg"));
        EXPECT_EQ(file.getSize(), 0);
        EXPECT_EQ(file.read(buffer.data(), 4), 0);
    }
    EXPECT_TRUE(log_.Contains("nowhere.ogg - can't open file for reading."));
    EXPECT_TRUE(log_.Contains("Assertion failed: (ifs_.is_open())"));

    CAudioMemoryDataSource memory(FS::Path("nowhere.ogg"));
    EXPECT_EQ(memory.getSize(), 0);
    EXPECT_EQ(memory.read(buffer.data(), 4), 0);
    EXPECT_TRUE(log_.Contains("Error. nowhere.ogg file doesn't exists."));
    EXPECT_TRUE(log_.Contains("Assertion failed: (data_ && size_ > 0)"));
}

// The Ogg reader measures a file by seeking to its end, which the memory source answers with its
// last byte: the packed file must still decode exactly as the loose one.
TEST_F(AudioDataSource, PackedAndLooseFilesDecodeAlike)
{
    ZAV_REQUIRE_AUDIO_DEVICE();
    {
        // The writer is closed inside its scope, before the pack is attached.
        nrePackWriter writer(folder_ / "audio.pak", "");
        writer.Add("packed/tone880short.ogg", AudioFixture("tone880short.ogg"));
        writer.Close();
    }
    ASSERT_TRUE(nre_->Resource_AttachPack(ToWideString((folder_ / "audio.pak").string()), ""));
    CAudioFileDataSource file(FS::Path("sounds/tone880short.ogg"));
    CAudioMemoryDataSource memory(FS::Path("packed/tone880short.ogg"));
    CMusicStream fromFile;
    CMusicStream fromMemory;
    ASSERT_TRUE(fromFile.openFromStream(file));
    ASSERT_TRUE(fromMemory.openFromStream(memory));
    EXPECT_GT(fromFile.getDuration().asSeconds(), 0.2f);
    EXPECT_EQ(fromMemory.getDuration(), fromFile.getDuration());
    EXPECT_EQ(fromMemory.getSampleRate(), 22050u);
}

} // namespace
} // namespace ZAV::Test
