#include "Audio/AudioManager.h"
#include "Audio/MusicStream.h"
#include "support/AudioTesting.h"
#include "support/PixelTextureNRE.h"

#include "MovieTest.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace ZAV {
namespace {

using Test::kFrameTime;

// Movies with a sound file, played through OpenAL Soft's null output in real time.
class MovieSoundTest : public ZAV::Test::MovieTestBase {
protected:
    MovieSoundTest()
    {
        folder_.Write("sounds/tone.ogg", ZAV::Test::AudioFixture("tone550long.ogg"));
        audio_ = std::make_unique<CAudioManager>();
    }
    ~MovieSoundTest() override
    {
        DeleteObjects();
        audio_.reset();
    }

    bool HasDevice() const { return audio_->IsDevicePresent(); }
    float SoundOffset(CMovieObject& movie) const { return movie.GetSound()->getPlayingOffset().asSeconds(); }
    bool SoundPlays(CMovieObject& movie) const
    {
        return movie.GetSound() && movie.GetSound()->getStatus() == sf::SoundSource::Playing;
    }
    // How far the sound runs ahead of where the picture wants it.
    float SoundAhead(CMovieObject& movie) const
    {
        return SoundOffset(movie) - movie.GetCurrentTime() + movie.GetSoundDelay();
    }

    ZAV::Test::CPixelTexturePlatform platform_{folder_.Path()};
    ZAV::Test::CTestAudioEngineLink link_;
    std::unique_ptr<CAudioManager> audio_;
};

// The device plays in real time: a sound's position read back moves on by the wall time that has
// passed since it was set or started, which a loaded machine makes long. A position may lie late
// by that much, never early.
class CWallClock {
public:
    float Seconds() const
    {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

#define EXPECT_POSITION_NEAR(actual, expected, tolerance, clock) \
    do { \
        const float late = (clock).Seconds(); \
        const float position = (actual); \
        EXPECT_GE(position, (expected) - (tolerance)); \
        EXPECT_LE(position, (expected) + (tolerance) + late) << "late by " << late; \
    } while (false)

#define REQUIRE_DEVICE() \
    do { \
        if (!HasDevice()) \
            GTEST_SKIP() << "no audio device"; \
    } while (false)

TEST_F(MovieSoundTest, TheSoundStartsInTheSecondUpdateAheadByTheDelay)
{
    REQUIRE_DEVICE();
    CMovieObject* movie = Movie("movies/bars.ogv", "sounds/tone.ogg");
    movie->PlayMovie();
    ASSERT_NE(movie->GetSound(), nullptr);
    EXPECT_FALSE(SoundPlays(*movie));
    Step(*movie);
    EXPECT_FALSE(SoundPlays(*movie));
    const CWallClock started;
    Step(*movie);
    ASSERT_TRUE(SoundPlays(*movie));
    EXPECT_POSITION_NEAR(SoundOffset(*movie), 2 * kFrameTime + 0.15f, 0.03f, started);
}

TEST_F(MovieSoundTest, ALateDelayStartsTheSoundWhenThePictureReachesIt)
{
    REQUIRE_DEVICE();
    CMovieObject* movie = Movie("movies/bars.ogv", "sounds/tone.ogg");
    movie->SetSoundDelay(1.0f);
    movie->PlayMovie();
    for (int step = 1; step < 24; ++step) {
        Step(*movie);
        ASSERT_FALSE(SoundPlays(*movie)) << step;
    }
    const CWallClock started;
    Step(*movie);
    EXPECT_TRUE(SoundPlays(*movie));
    EXPECT_POSITION_NEAR(SoundOffset(*movie), 0.0f, 0.03f, started);
}

TEST_F(MovieSoundTest, SoundAheadMovesThePictureOrComesBack)
{
    REQUIRE_DEVICE();
    CMovieObject* movie = Movie("movies/bars.ogv", "sounds/tone.ogg");
    movie->PlayMovie();
    Step(*movie);
    Step(*movie);
    ASSERT_TRUE(SoundPlays(*movie));
    // A little ahead: the picture jumps forward to the sound.
    const float t = movie->GetCurrentTime();
    const CWallClock setAhead;
    movie->GetSound()->setPlayingOffset(sf::seconds(t + 0.15f + kFrameTime + 0.1f));
    Step(*movie);
    EXPECT_POSITION_NEAR(movie->GetCurrentTime(), t + kFrameTime + 0.1f, 0.03f, setAhead);
    // Far ahead: the sound goes back to the picture.
    movie->GetSound()->setPlayingOffset(sf::seconds(movie->GetCurrentTime() + 0.15f + 0.5f));
    const CWallClock setBack;
    Step(*movie);
    EXPECT_POSITION_NEAR(SoundAhead(*movie), 0.0f, 0.03f, setBack);
    // Behind: left alone.
    movie->GetSound()->setPlayingOffset(sf::seconds(0.1f));
    const float before = movie->GetCurrentTime();
    Step(*movie);
    EXPECT_NEAR(movie->GetCurrentTime(), before + kFrameTime, 1e-4);
    // Moved back to the picture it would be near 0.5 s.
    EXPECT_LT(SoundOffset(*movie), 0.4f);
}

TEST_F(MovieSoundTest, PausingWithTheParentPausesPictureAndSound)
{
    REQUIRE_DEVICE();
    CObject* screen = CreateObject("screen", nullptr);
    CMovieObject* movie = Movie("movies/bars.ogv", "sounds/tone.ogg");
    movie->AttachToDirectly(screen);
    movie->PlayMovie();
    Step(*movie);
    Step(*movie);
    ASSERT_TRUE(SoundPlays(*movie));
    screen->Stop();
    EXPECT_EQ(movie->GetSound()->getStatus(), sf::SoundSource::Paused);
    const float time = movie->GetCurrentTime();
    Step(*movie);
    EXPECT_FLOAT_EQ(movie->GetCurrentTime(), time);
    screen->Go();
    EXPECT_TRUE(SoundPlays(*movie));
    Step(*movie);
    EXPECT_NEAR(movie->GetCurrentTime(), time + kFrameTime, 1e-4);
}

TEST_F(MovieSoundTest, TheSoundFadesInAndNeverRunsAheadOfThePicture)
{
    REQUIRE_DEVICE();
    CMovieObject* movie = Movie("movies/bars.ogv", "sounds/tone.ogg");
    movie->SetSoundDelay(0.0f);
    movie->SetSoundFadeInDuration(1.0f);
    movie->SetDestroysOnEnd(false);
    movie->PlayMovie();
    // Updates in real time, as the frame loop runs them. The sound may run up to 0.05 s ahead
    // before the picture follows it, and the device reports its position in steps of its mixing
    // period. A sound that falls behind is left alone, and on a loaded machine the device's
    // mixing thread falls behind by more than a frame, so only "never far ahead" holds for any
    // machine; the corrections themselves are checked step by step above.
    auto last = std::chrono::steady_clock::now();
    bool compared = false;
    float mostAhead = 0.0f;
    float gainAtHalf = -1.0f;
    while (movie->IsPlaying() && movie->GetCurrentTime() < 1.9f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        ZAV::Test::WaitForDecoding(*movie);
        const auto now = std::chrono::steady_clock::now();
        engine_.manager->Update(std::chrono::duration<float>(now - last).count());
        last = now;
        if (SoundPlays(*movie) && movie->GetCurrentTime() > 0.2f) {
            compared = true;
            mostAhead = std::max(mostAhead, SoundAhead(*movie));
        }
        if (gainAtHalf < 0.0f && movie->GetCurrentTime() >= 0.5f)
            gainAtHalf = movie->GetSound()->GetGain() * 100.0f;
    }
    ASSERT_TRUE(compared);
    EXPECT_LE(mostAhead, 0.05f + kFrameTime);
    EXPECT_NEAR(gainAtHalf, movie->GetSoundVolume() * 0.5f, movie->GetSoundVolume() * 0.1f);
    EXPECT_NEAR(movie->GetSound()->GetGain() * 100.0f, movie->GetSoundVolume(), 0.01f);
}

} // namespace
} // namespace ZAV
