// The demo's media read as the game reads them: the intro movie and the fireflies' alpha movie
// open with the clip player at their size, length and rate and show their pictures, the intro's
// sound lasts as long as its movie, and the credits roll finds its texts in both languages.
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/MemoryDataSource.h"
#include "ClipPlayer/VideoClip.h"
#include "ClipPlayer/VideoFrame.h"
#include "Strings/StringManager.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = boost::filesystem;
using clipplayer::OutputMode;
using clipplayer::VideoClip;
using clipplayer::VideoFrame;

const fs::path kAssets = fs::path(ZAV_TEST_SOURCE_DIR) / "demo" / "assets";

std::vector<std::uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SPixel {
    int b, g, r, a;
};

// The decoded frame at `frame`, read at a point of the shown picture.
class CDecodedClip {
public:
    CDecodedClip(const fs::path& path, OutputMode mode)
        : clip_(manager_.createVideoClip(std::make_unique<clipplayer::MemoryDataSource>(ReadBytes(path),
                                                                                        path.filename().string()),
                                         mode))
    {
    }

    VideoClip* operator->() const { return clip_; }
    explicit operator bool() const { return clip_ != nullptr; }

    // Seeks, waits for the frame to be decoded and keeps its pixels; false when none came.
    bool ShowFrame(int frame)
    {
        clip_->seekToFrame(frame);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!clip_->isSeeking())
                if (VideoFrame* shown = clip_->getNextFrame()) {
                    const std::uint8_t* buffer = shown->getBuffer();
                    pixels_.assign(buffer, buffer + static_cast<size_t>(clip_->getStride()) *
                                                        clip_->getBufferHeight() * 4);
                    clip_->popFrame();
                    return true;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    SPixel At(int x, int y) const
    {
        const size_t at =
            (static_cast<size_t>(clip_->getSubFrameY() + y) * clip_->getStride() + clip_->getSubFrameX() + x) * 4;
        return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
    }

private:
    clipplayer::Manager manager_{2};
    VideoClip* clip_;
    std::vector<std::uint8_t> pixels_;
};

TEST(DemoMedia, TheIntroMovieShowsTheLitLanternAfterItsBlackStart)
{
    CDecodedClip intro(kAssets / "Movies/intro.ogv", OutputMode::Bgrx);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->getWidth(), 640);
    EXPECT_EQ(intro->getHeight(), 360);
    EXPECT_EQ(intro->getFrameCount(), 96);
    EXPECT_FLOAT_EQ(intro->getFps(), 24.0f);
    // The first frame is black; two seconds in, the flame in the middle is bright and warm.
    ASSERT_TRUE(intro.ShowFrame(0));
    const SPixel start = intro.At(320, 150);
    EXPECT_LT(start.r + start.g + start.b, 60);
    ASSERT_TRUE(intro.ShowFrame(48));
    const SPixel flame = intro.At(320, 150);
    EXPECT_GT(flame.r, 200);
    EXPECT_GT(flame.r, flame.b);
    const SPixel sky = intro.At(20, 20);
    EXPECT_LT(sky.r + sky.g + sky.b, 150);
}

TEST(DemoMedia, TheFirefliesAreAnAlphaLoopThatIsClearAtItsCorners)
{
    CDecodedClip flies(kAssets / "Movies/fireflies.ogv", OutputMode::Bgra);
    ASSERT_TRUE(flies);
    EXPECT_EQ(flies->getWidth(), 160);
    EXPECT_EQ(flies->getHeight(), 160);
    EXPECT_EQ(flies->getFrameCount(), 48);
    ASSERT_TRUE(flies.ShowFrame(0));
    EXPECT_LT(flies.At(1, 1).a, 10);
    int opaque = 0;
    for (int y = 0; y < 160; y += 2)
        for (int x = 0; x < 160; x += 2)
            opaque += flies.At(x, y).a > 200 ? 1 : 0;
    EXPECT_GT(opaque, 10);
}

TEST(DemoMedia, TheIntroSoundLastsAsLongAsItsMovie)
{
    sf::InputSoundFile sound;
    ASSERT_TRUE(sound.openFromFile((kAssets / "Movies/intro.ogg").string()));
    EXPECT_EQ(sound.getChannelCount(), 1u);
    EXPECT_NEAR(sound.getDuration().asSeconds(), 4.0f, 0.05f);
}

// The roll reads its texts without the language prefix; the demo keeps them in both languages
// beside the other texts.
TEST(DemoMedia, TheCreditsTextsAreThereInBothLanguages)
{
    ZAV::CStringManager strings;
    strings.AddStringTableFile(kAssets / "Text/CommonText/text_common.txt");
    strings.AddStringTableFile(kAssets / "Text/text_project.txt");
    strings.LoadStringTables();
    const char* const shown[] = {"CREDITS_PRODUCER",  "CREDITS_PRODUCER_1",       "CREDITS_PROGRAMMING_3",
                                 "CREDITS_ARTISTS_2", "CREDITS_SPECIAL_THANKS_2", "CREDITS_FOOTER"};
    for (const char* key : shown) {
        EXPECT_TRUE(strings.HasStringRaw(key)) << key;
        EXPECT_EQ(strings.GetString(key), strings.GetString(std::string("EN_") + key)) << key;
        EXPECT_NE(strings.GetString(std::string("RU_") + key), strings.GetString(std::string("EN_") + key)) << key;
    }
    // A caption without its first name, and a gap in the numbers, which the roll stops at.
    EXPECT_TRUE(strings.HasStringRaw("CREDITS_QUALITY_ASSURANCE"));
    EXPECT_FALSE(strings.HasStringRaw("CREDITS_QUALITY_ASSURANCE_1"));
    EXPECT_TRUE(strings.HasStringRaw("CREDITS_QUALITY_ASSURANCE_2"));
    EXPECT_FALSE(strings.HasStringRaw("CREDITS_ARTISTS_3"));
    EXPECT_TRUE(strings.HasStringRaw("CREDITS_ARTISTS_4"));
}

} // namespace
