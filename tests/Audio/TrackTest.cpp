/*
 * Checks how music and sound tracks turn the manager's channel volume, ratio, their own volume and
 * a fade level into the stream's gain, and how fades, cyclic play, pause and end notices progress.
 * The fixture loads one music track and one sound track for every test. Each test drives a track
 * with direct calls, advances it with Update(seconds) ticks and reads the results back through
 * getters. With no audio device the fixture skips the test.
 */
#include "AudioTest.h"

#include "support/LogLines.h"

#include <algorithm>
#include <limits>

namespace ZAV::Test {
namespace {

// Tracks loaded into the manager over the null device, so their sources exist.
class TrackTest : public AudioTest {
protected:
    void SetUp() override
    {
        // Skipping here also skips the body, so no test runs against tracks that were never
        // loaded.
        if (!HasDevice())
            GTEST_SKIP() << "no audio device";
        // A failed load ends the test here; the bodies then dereference the found tracks without
        // checking them.
        ASSERT_TRUE(Manager().LoadMusic("music", "sounds/tone440.ogg"));
        ASSERT_TRUE(Manager().LoadSound("sound", "sounds/tone660.ogg"));
        music_ = Manager().FindMusicTrack("music");
        sound_ = Manager().FindSoundTrack("sound");
    }

    CMusicTrack* music_ = nullptr;
    CSoundTrack* sound_ = nullptr;
};

TEST_F(TrackTest, GainIsChannelVolumeTimesRatioTimesTrackVolumeTimesFade)
{
    struct Case {
        float channelVolume, ratio, trackVolume, fadeLevel;
        float gain;
    };
    // Each gain is the product of the four inputs, clamped to 0..1: 0.5 * 3.0 = 1.5 becomes 1.0, a
    // track volume of -1 gives 0, and a fade level of 5.0 is held at 0.999 first, so 1 * 1 * 1 *
    // 0.999 = 0.999.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 0.999f, 0.4995f}, {0.5f, 3.0f, 1.0f, 0.999f, 1.0f}, // clamped
        {1.0f, 1.0f, 0.5f, 0.5f, 0.25f},     {1.0f, 0.25f, 2.0f, 0.999f, 0.4995f},
        {0.5f, 1.0f, -1.0f, 0.999f, 0.0f},                                     // clamped
        {0.0f, 1.0f, 1.0f, 0.999f, 0.0f},    {1.0f, 1.0f, 1.0f, 5.0f, 0.999f}, // the fade never reaches 1
    };
    for (const Case& c : cases) {
        Manager().SetMusicVolume(c.channelVolume);
        Manager().SetMusicVolumeRatio(c.ratio);
        music_->SetVolume(c.trackVolume);
        music_->SetFadeLevel(c.fadeLevel);
        music_->ApplyVolume();
        EXPECT_FLOAT_EQ(music_->GetLastGain(), c.gain)
            << c.channelVolume << " " << c.ratio << " " << c.trackVolume;
        // The stream's own gain is checked as well as the cached one, so ApplyVolume must write
        // through to the stream.
        EXPECT_FLOAT_EQ(music_->GetStream().GetGain(), c.gain);
    }
}

TEST_F(TrackTest, ManagerUpdateWritesTheGainOfEveryRunningTrack)
{
    Manager().SetMusicVolume(1.0f);
    Manager().PlayMusic("music", false);
    // The channel volume moves toward 0 at 0.2 a second, so one second gives 1.0 - 0.2 = 0.8, and
    // the stream gain is that times the full fade level 0.999.
    Manager().TurnMusicVolumeTo(0.0f);
    Manager().Update(1.0f);
    EXPECT_FLOAT_EQ(Manager().GetMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(music_->GetStream().GetGain(), 0.8f * 0.999f);
}

TEST_F(TrackTest, FadeLevelAndRatesStayInTheirRanges)
{
    // The fade level is kept within 0.001..0.999 and the fading rate is never below 0.01.
    music_->SetFadeLevel(2.0f);
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.999f);
    music_->SetFadeLevel(-1.0f);
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.001f);
    music_->SetFadingRate(0.0f);
    EXPECT_FLOAT_EQ(music_->GetFadingRate(), 0.01f);
}

// A fading rate or a position that no run reaches the end of is refused and the old one kept;
// every position taken becomes a playing offset within the library's integer range.
TEST_F(TrackTest, FadingRatesAndPositionsOutsideTheirRangesAreRefused)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        bool rateTaken, positionTaken;
    };
    const Case cases[] = {
        {-1e30f, false, false},    {-1e6f, false, false},      {-1.0f, false, false}, {-0.0f, true, true},
        {0.0f, true, true},        {0.5f, true, true},         {1e30f, false, false}, {kNaN, false, false},
        {kInfinity, false, false}, {-kInfinity, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Both values are reset on every pass, so a refused value can be checked against a known
        // 2.0 and the position of 0.25.
        music_->SetFadingRate(2.0f);
        music_->SetPosition(0.25f);
        const float position = music_->GetPosition();
        const std::size_t errors = ErrorLineCount(log_.Text());
        music_->SetFadingRate(c.value);
        music_->SetPosition(c.value);
        // An accepted rate is still raised to the 0.01 floor, so 0 and -0 read back as 0.01 while
        // 0.5 stays 0.5.
        EXPECT_FLOAT_EQ(music_->GetFadingRate(), c.rateTaken ? std::max(c.value, 0.01f) : 2.0f);
        if (!c.positionTaken)
            EXPECT_FLOAT_EQ(music_->GetPosition(), position);
        // Each refused value writes exactly one error line, so the count rises by 0, 1 or 2 per
        // case.
        EXPECT_EQ(ErrorLineCount(log_.Text()), errors + !c.rateTaken + !c.positionTaken) << log_.Text();
    }
}

TEST_F(TrackTest, TurnVolumeToRemembersTheInitialVolume)
{
    // Only the target changes at once; the volume moves toward it in Update, and the volume before
    // the turn is kept as the initial one.
    music_->TurnVolumeTo(0.3f);
    EXPECT_FLOAT_EQ(music_->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(music_->GetInitialVolume(), 1.0f);
    music_->Update(1.0f); // music fade rate 0.2
    EXPECT_FLOAT_EQ(music_->GetVolume(), 0.8f);
    music_->TurnVolumeToInitial();
    EXPECT_FLOAT_EQ(music_->GetTargetVolume(), 1.0f);
    // From 0.8 at 0.2 a second, two seconds would reach 1.2, but the volume stops at the 1.0
    // target.
    music_->Update(2.0f);
    EXPECT_FLOAT_EQ(music_->GetVolume(), 1.0f);
}

TEST_F(TrackTest, MusicFadesInOverFiveSecondsAndPlayWhilePlayingKeepsTheLevel)
{
    music_->Play();
    EXPECT_TRUE(music_->IsFadingIn());
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.001f);
    // 49 ticks of 0.1 s make 4.9 s, just short of the five-second fade-in, so the fade is still
    // running and the next tick completes it at 0.999.
    for (int i = 0; i < 49; ++i)
        music_->Update(0.1f);
    EXPECT_TRUE(music_->IsFadingIn());
    const float level = music_->GetFadeLevel();
    music_->Play();
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), level);
    music_->Update(0.1f);
    EXPECT_FALSE(music_->IsFadingIn());
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.999f);
}

TEST_F(TrackTest, StopThenPlayTurnsTheFadeOutBackIntoAFadeIn)
{
    music_->Play();
    // Six seconds complete the fade-in; one second of fade-out at 0.2 a second then leaves 0.999 -
    // 0.2 = 0.799.
    for (int i = 0; i < 60; ++i)
        music_->Update(0.1f);
    music_->Stop();
    music_->Update(1.0f);
    EXPECT_TRUE(music_->IsFadingOut());
    EXPECT_NEAR(music_->GetFadeLevel(), 0.799f, 1e-5f);
    music_->Play();
    EXPECT_TRUE(music_->IsFadingIn());
    EXPECT_FALSE(music_->IsFadingOut());
    EXPECT_NEAR(music_->GetFadeLevel(), 0.799f, 1e-5f);
    EXPECT_TRUE(music_->IsPlaying());
}

TEST_F(TrackTest, FadeOutEndsStoppedWithoutAnEndNotice)
{
    music_->Play();
    music_->SetNotifyOnEnd(true);
    music_->Stop();
    // The loop is capped at six seconds so that a fade-out that never ends fails the test instead
    // of hanging it.
    for (int i = 0; i < 60 && music_->IsFadingOut(); ++i)
        music_->Update(0.1f);
    EXPECT_FALSE(music_->IsFadingOut());
    EXPECT_FALSE(music_->IsPlaying());
    EXPECT_FALSE(music_->GetNotifyOnEnd());
    EXPECT_FALSE(music_->TakeEndNotice());
}

TEST_F(TrackTest, PausedFadingTrackResumesAtItsLevel)
{
    music_->Play();
    music_->Update(1.0f);
    music_->Pause();
    EXPECT_TRUE(music_->IsPaused());
    EXPECT_FALSE(music_->IsPlaying());
    const float level = music_->GetFadeLevel();
    music_->Play();
    EXPECT_FALSE(music_->IsPaused());
    EXPECT_TRUE(music_->IsPlaying());
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), level);
}

TEST_F(TrackTest, NonFadingStopSilencesAtOnceAndPlayJumpsToFull)
{
    // Without fading, Stop drops the level straight to the 0.001 floor and Play raises it straight
    // to 0.999.
    music_->SetFading(false);
    music_->Play();
    music_->Stop();
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.001f);
    EXPECT_FALSE(music_->IsPlaying());
    music_->Play();
    EXPECT_FLOAT_EQ(music_->GetFadeLevel(), 0.999f);
    EXPECT_TRUE(music_->GetLoop());
}

TEST_F(TrackTest, CyclicSoundRestartsAndOnlyANonFadingStopEndsIt)
{
    // A cyclic sound starts at the full fade level, without a fade-in.
    sound_->PlayCyclic(true);
    EXPECT_FLOAT_EQ(sound_->GetFadeLevel(), 0.999f);
    sound_->SetFading(true);
    sound_->Stop();
    sound_->Update(5.0f);
    EXPECT_TRUE(sound_->IsFadingOut()); // fades stand still while cyclic
    EXPECT_TRUE(sound_->IsPlaying());

    sound_->SetFading(false);
    sound_->Stop();
    EXPECT_FALSE(sound_->IsCyclic());
    EXPECT_FALSE(sound_->IsPlaying());

    // Focus loss and gain bring a cyclic sound back as a plain one.
    sound_->PlayCyclic(true);
    Manager().PauseAll();
    Manager().ResumeAll();
    EXPECT_TRUE(sound_->IsPlaying());
    EXPECT_FALSE(sound_->IsCyclic());
}

TEST_F(TrackTest, CyclicSoundFoundStoppedIsStartedAgain)
{
    sound_->PlayCyclic(true);
    // Stopping the stream directly, behind the track's back, leaves the track cyclic; the next
    // Update finds it stopped and starts it again.
    sound_->GetStream().stop();
    EXPECT_FALSE(sound_->IsPlaying());
    sound_->Update(0.01f);
    EXPECT_TRUE(sound_->IsPlaying());
    EXPECT_TRUE(sound_->IsCyclic());
}

TEST_F(TrackTest, EndedMusicGivesItsNoticeOnce)
{
    ASSERT_TRUE(Manager().LoadMusic("short", "sounds/tone880short.ogg"));
    CMusicTrack* shortTrack = Manager().FindMusicTrack("short");
    // At a channel volume of 0 the short tone plays silently while WaitUntil polls for its end.
    Manager().SetMusicVolume(0.0f);
    Manager().PlayMusic("short", false);
    ASSERT_TRUE(WaitUntil([&] { return !shortTrack->IsPlaying(); }));
    // The end notice is raised by an Update after playback has ended, and taking it clears it, so
    // the second Update yields none.
    shortTrack->Update(0.01f);
    EXPECT_TRUE(shortTrack->TakeEndNotice());
    shortTrack->Update(0.01f);
    EXPECT_FALSE(shortTrack->TakeEndNotice());
    EXPECT_FALSE(shortTrack->GetNotifyOnEnd());
}

} // namespace
} // namespace ZAV::Test
