/*
 * Checks the file and memory video data sources side by side. The tests cover naming the container
 * from the first bytes, reporting size and position, clamping seeks and reads, and reporting
 * missing files. They also check that the clip player logs a clip by the path its source was
 * given. Each test writes its inputs into the fixture's temporary folder. The last test covers
 * CTextureLockGuard, whose single lock passes between guards by move.
 */
#include "ClipPlayer/Log.h"
#include "ClipPlayer/Manager.h"
#include "Engine/Movie/VideoContainer.h"
#include "Engine/Movie/VideoFileDataSource.h"
#include "Engine/Movie/VideoMemoryDataSource.h"
#include "Graphic/TextureLockGuard.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include "MovieFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CPixelTexturePlatform;
using Test::CTempFolder;

// Sixteen bytes that both sources name Theora; several cases below change one byte of it or cut it
// short.
const std::string kOggStart("OggS\0\2\0\0\0\0\0\0\0\0\0\0", 16);

// The platform instance is built on the temporary folder, and the log capture lets tests look for
// the lines the sources report.
class VideoDataSourceTest : public testing::Test {
protected:
    CTempFolder folder_;
    CPixelTexturePlatform platform_{folder_.Path()};
    CLogCapture log_;
};

TEST_F(VideoDataSourceTest, BothSourcesNameTheContainerFromTheFirstBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* format;
    };
    // Every case shorter than 16 bytes expects an empty name, as does a missing file below. Every
    // case of 16 bytes or more gets a name, with Unknown when no container matches.
    const Case cases[] = {
        {"ogg.ogv", kOggStart, "Theora"},
        // Any stream that begins an Ogg file counts, whatever codec it carries.
        {"vorbis.ogg", std::string("OggS\0\2\0\0\0\0\0\0\0\0\0\0\x01vorbis", 23), "Theora"},
        {"ogg-later-page.ogv", std::string("OggS\0\0\0\0\0\0\0\0\0\0\0\0", 16), "Unknown"},
        {"granule.ogv", std::string("OggS\0\2\0\0\0\1\0\0\0\0\0\0", 16), "Unknown"},
        {"webm.webm", std::string("\x1A\x45\xDF\xA3", 4) + std::string(12, '\0'), "WebM"},
        {"text.txt", "just some text, not a video", "Unknown"},
        {"short-ogg.ogv", kOggStart.substr(0, 15), ""},
        {"ten.ogv", kOggStart.substr(0, 10), ""},
        {"tiny.ogv", "Ogg", ""},
    };
    for (const Case& c : cases) {
        const FS::Path path = folder_.Write(c.name, c.bytes);
        CVideoFileDataSource file(path);
        CVideoMemoryDataSource memory(path);
        EXPECT_EQ(file.getFormatName(), c.format) << c.name;
        EXPECT_EQ(memory.getFormatName(), c.format) << c.name;
        // Both sources report the whole file's length, and a new file source starts at position 0.
        EXPECT_EQ(file.getSize(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
        EXPECT_EQ(memory.getSize(), static_cast<std::int64_t>(c.bytes.size())) << c.name;
        EXPECT_EQ(file.getPosition(), 0) << c.name;
    }
    // A null buffer of length 0 also gives the empty name.
    EXPECT_EQ(DetectVideoContainer(nullptr, 0), "");
}

TEST_F(VideoDataSourceTest, MemorySourceClampsSeeksAndCounts)
{
    // Twenty bytes, so the last valid position is 19.
    const FS::Path path = folder_.Write("clip.ogv", "0123456789abcdefghij");
    CVideoMemoryDataSource source(path);
    char buffer[32] = {};
    // A seek past the end lands on the last byte, not one past it, so the next read still returns
    // 'j'; only after that do reads come back empty.
    source.seek(1000);
    EXPECT_EQ(source.getPosition(), 19);
    EXPECT_EQ(source.read(buffer, 10), 1);
    EXPECT_EQ(buffer[0], 'j');
    EXPECT_EQ(source.read(buffer, 10), 0);
    // A negative seek is clamped to 0, and a negative count reads nothing without moving the
    // position, as the read of "0123" from 0 shows.
    source.seek(-4);
    EXPECT_EQ(source.getPosition(), 0);
    EXPECT_EQ(source.read(buffer, -1), 0);
    EXPECT_EQ(source.read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(source.getPosition(), 4);
    // The memory source describes itself in the same way as the file source.
    EXPECT_EQ(source.toString(), "File - " + FS::ToString(path));
}

TEST_F(VideoDataSourceTest, FileSourceReadsToTheEndThenSeeksBack)
{
    const std::string bytes = kOggStart + "rest of the file";
    const FS::Path path = folder_.Write("movies/clip.ogv", bytes);
    CVideoFileDataSource source(path);
    std::string read(bytes.size() + 10, '\0');
    // Asking for 10 bytes more than the file holds returns just the file's length.
    EXPECT_EQ(source.read(read.data(), static_cast<int>(read.size())), static_cast<int>(bytes.size()));
    EXPECT_EQ(read.substr(0, bytes.size()), bytes);
    source.seek(0);
    EXPECT_EQ(source.getPosition(), 0);
    char first[4] = {};
    EXPECT_EQ(source.read(first, 4), 4);
    EXPECT_EQ(std::string(first, 4), "OggS");
    EXPECT_EQ(source.read(first, -3), 0);
    EXPECT_EQ(source.toString(), "File - " + FS::ToString(path));
}

// The log callback captures nothing, so it gathers the clip player's lines in this global, which
// is cleared before each source's pass.
std::vector<std::string> g_clipLines;

// The clip player's lines (ZAV_LOG_STDERR=1) name a movie's clip by the path the movie gave, as
// the guide shows them, from either source.
TEST_F(VideoDataSourceTest, TheClipPlayersLinesNameTheClipByItsPath)
{
    const auto bars = MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip());
    folder_.Write("movies/bars.ogv", std::string(bars.begin(), bars.end()));
    folder_.Write("movies/notes.ogv", "just some text, not a video");
    const FS::Path previous = FS::GetCurrentPath();
    // The clips are named by relative paths, so the folder is made current for this test and
    // restored at its end.
    FS::SetCurrentPath(folder_.Path());
    clipplayer::setLogFunction([](const std::string& line) { g_clipLines.push_back(line); });
    {
        // Scoped so the manager is destroyed before the log function is cleared and the current
        // path restored.
        clipplayer::Manager manager(1);
        for (const bool inMemory : {false, true}) {
            // Each pass opens the same two files through one kind of source, and the expected
            // lines are identical for both.
            const auto source = [inMemory](const char* path) -> std::unique_ptr<clipplayer::DataSource> {
                if (inMemory)
                    return std::make_unique<CVideoMemoryDataSource>(FS::ToPath(path));
                return std::make_unique<CVideoFileDataSource>(FS::ToPath(path));
            };
            g_clipLines.clear();
            clipplayer::VideoClip* clip =
                manager.createVideoClip(source("movies/bars.ogv"), clipplayer::OutputMode::Bgrx);
            EXPECT_NE(clip, nullptr);
            // A text file gets no decoder and no clip, and its refusal line names it by the path
            // given.
            EXPECT_EQ(manager.createVideoClip(source("movies/notes.ogv"), clipplayer::OutputMode::Bgrx), nullptr);
            EXPECT_EQ(g_clipLines, (std::vector<std::string>{
                                       "clip opened: movies/bars.ogv, 100 x 60, 48 frames at 24.000000 fps",
                                       "clip refused: movies/notes.ogv: no decoder for the format \"Unknown\""}))
                << (inMemory ? "in memory" : "from disk");
            manager.destroyVideoClip(clip);
        }
    }
    clipplayer::setLogFunction(nullptr);
    FS::SetCurrentPath(previous);
}

TEST_F(VideoDataSourceTest, MissingFilesAreReportedAndReadNothing)
{
    // Joined onto the temporary folder but never written, so neither source finds a file.
    const FS::Path path = folder_ / "movies/missing.ogv";
    {
        CVideoFileDataSource file(path);
        EXPECT_EQ(file.getSize(), 0);
        EXPECT_EQ(file.getFormatName(), "");
        char buffer[8];
        EXPECT_EQ(file.read(buffer, 8), 0);
    }
    // The file source logs the path it failed to open, and the memory source logs the check it
    // failed, as tested below.
    EXPECT_TRUE(log_.Contains("Can't open video file: " + FS::ToString(path))) << log_.Text();
    {
        CVideoMemoryDataSource memory(path);
        EXPECT_EQ(memory.getSize(), 0);
        EXPECT_EQ(memory.getFormatName(), "");
        char buffer[8];
        EXPECT_EQ(memory.read(buffer, 8), 0);
        memory.seek(5);
        // On an empty source a seek stays at 0.
        EXPECT_EQ(memory.getPosition(), 0);
    }
    EXPECT_TRUE(log_.Contains("data_ && size_ > 0")) << log_.Text();
}

TEST_F(VideoDataSourceTest, TextureLockGuardUnlocksOnceWhoeverHoldsTheLock)
{
    NRE& nre = platform_.Instance();
    // A 4 x 2 texture; the guard's pitch equals the texture's width, counted in the 32-bit pixels
    // that GetPixels returns.
    const nreTexture texture = nre.Texture_Create(4, 2);
    {
        CTextureLockGuard guard(nre, texture, false);
        ASSERT_TRUE(guard.IsLocked());
        EXPECT_EQ(guard.GetPitch(), nre.Texture_GetWidth(texture, false));
        guard.GetPixels()[0] = 0xFF112233u;
        // Moving hands the one lock over.
        CTextureLockGuard moved(std::move(guard));
        // The moved-from guard no longer holds the lock, so the lock is released only once when
        // the scope ends.
        EXPECT_FALSE(guard.IsLocked());
        EXPECT_TRUE(moved.IsLocked());
        CTextureLockGuard assigned;
        assigned = std::move(moved);
        EXPECT_FALSE(moved.IsLocked());
        EXPECT_TRUE(assigned.IsLocked());
        assigned.Release();
        EXPECT_FALSE(assigned.IsLocked());
        // A second Release on a guard without the lock is allowed, and the later lock of the same
        // texture still succeeds.
        assigned.Release();
    }
    // This lock succeeds only once every guard has let go, and the pixel written through the first
    // lock is still there.
    CTextureLockGuard again(nre, texture, true);
    ASSERT_TRUE(again.IsLocked());
    EXPECT_EQ(again.GetPixels()[0], 0xFF112233u);
    again.Release();
    // A null texture gives a guard that holds nothing.
    CTextureLockGuard none(nre, nullptr, true);
    EXPECT_FALSE(none.IsLocked());
    // Freed after again's Release, so no lock is held on the texture when it goes.
    nre.Texture_Free(texture);
}

} // namespace
} // namespace ZAV
