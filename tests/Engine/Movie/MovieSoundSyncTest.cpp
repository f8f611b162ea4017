/*
 * Checks CMovieSoundSync's per-update decisions through a fake track that moves only when told to
 * and records its plays, offset moves and gain writes. Each Step gets the update's time, the
 * picture's time, the track (or null) and settings. It returns a picture time to jump to when the
 * sound is a little ahead. The sound is left alone until the second update with time, so most
 * tests start from Running(), a sync already past one update. The last test runs 600 updates
 * against a track playing 5% fast.
 */
#include "Engine/Movie/MovieSoundSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ZAV {
namespace {

// One update at 60 per second; the fake track's Advance and the sync's Step both take it as their
// time.
constexpr float kStep = 1.0f / 60.0f;

// A stream that moves only when the test moves it, and remembers what the sync told it.
class CFakeTrack : public IMovieSoundTrack {
public:
    float GetOffset() const override { return offset; }
    bool IsPlaying() const override { return playing; }
    void Play() override
    {
        ++plays;
        playing = true;
    }
    void SetOffset(float seconds) override
    {
        offset = seconds;
        // movedTo records only what SetOffset was given, so a test can tell a move made by the
        // sync from offset changes made by Advance or by the test itself.
        movedTo = seconds;
    }
    float GetGain() const override { return gain; }
    void SetGain(float value) override
    {
        gain = value;
        // Counting calls lets the fade test tell a write of an unchanged value from no write at
        // all.
        ++gainChanges;
    }
    // The device plays on by the wall time, at its own rate.
    void Advance(float seconds, float rate)
    {
        // A stopped track stays where it is, as a paused device would.
        if (playing)
            offset += seconds * rate;
    }

    float offset = 0.0f;
    bool playing = false;
    float gain = 0.0f;
    int plays = 0;
    int gainChanges = 0;
    std::optional<float> movedTo;
};

// The third and fourth fields are the fade-in time and the volume, as the fade test passes them;
// its volume 50 gives a full gain of 0.5, so the 100 here means a gain of 1.
CMovieSoundSync::SSettings Settings(float delay = -0.15f, float duration = 5.0f)
{
    return {delay, duration, 1.0f, 100.0f};
}

// A sync past its first update, steering the sound from now on.
CMovieSoundSync Running()
{
    CMovieSoundSync sync;
    CFakeTrack unused;
    // The throwaway track takes this first update, so the returned sync may start or steer a sound
    // on its next update with time.
    sync.Step(kStep, 0.0f, &unused, Settings());
    return sync;
}

TEST(MovieSoundSyncTest, OneUpdateDecidesFromThePictureAndSoundPositions)
{
    struct Case {
        std::string name;
        float dt;
        float pictureTime;
        float soundOffset;
        bool soundPlaying;
        float delay;
        std::optional<float> jumpTo;
        bool plays;
        std::optional<float> movedTo;
    };
    // The sound's target is the picture time minus the delay. With picture 1.0 and delay 0.15 the
    // target is 0.85, so 0.95 is 0.1 ahead and the picture jumps to 0.95 + 0.15 = 1.1. With delay
    // -0.15, 1.18 is only 0.03 past its target of 1.15 and is left alone, while 1.5 against 1.0 is
    // 0.5 ahead and the sound is moved.
    const std::vector<Case> cases = {
        {"drift within the margin is left alone", kStep, 1.0f, 1.18f, true, -0.15f, {}, false, {}},
        {"sound a little ahead: the picture catches up", kStep, 1.0f, 0.95f, true, 0.15f, 1.1f, false, {}},
        {"no catch-up in an update without time", 0.0f, 1.0f, 0.95f, true, 0.15f, {}, false, {}},
        {"no catch-up before the sound has moved", kStep, 0.05f, 0.0f, true, 0.15f, {}, false, {}},
        {"sound far ahead is moved back to the picture", kStep, 1.0f, 1.5f, true, 0.0f, {}, false, 1.0f},
        {"a seek back moves the playing sound with it", 0.0f, 0.2f, 2.0f, true, 0.0f, {}, false, 0.2f},
        {"a sound lagging while it plays runs on", kStep, 2.0f, 1.5f, true, 0.0f, {}, false, {}},
        {"a stopped sound starts where the picture is", kStep, 1.0f, 0.0f, false, 0.25f, {}, true, 0.75f},
        {"before the delay the sound waits", kStep, 0.1f, 0.0f, false, 0.25f, {}, false, {}},
        {"after its end the sound is not started again", kStep, 6.0f, 5.0f, false, 0.0f, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMovieSoundSync sync = Running();
        CFakeTrack track;
        track.offset = c.soundOffset;
        track.playing = c.soundPlaying;
        const std::optional<float> jump = sync.Step(c.dt, c.pictureTime, &track, Settings(c.delay));
        ASSERT_EQ(jump.has_value(), c.jumpTo.has_value());
        if (jump)
            EXPECT_NEAR(*jump, *c.jumpTo, 1e-5f);
        EXPECT_EQ(track.plays, c.plays ? 1 : 0);
        ASSERT_EQ(track.movedTo.has_value(), c.movedTo.has_value());
        if (track.movedTo)
            EXPECT_NEAR(*track.movedTo, *c.movedTo, 1e-5f);
    }
}

TEST(MovieSoundSyncTest, TheSoundStartsInTheSecondUpdateWithTime)
{
    CMovieSoundSync sync;
    CFakeTrack track;
    sync.Restart();
    // The start's own update and the first one with time leave the sound alone.
    EXPECT_FALSE(sync.Step(0.0f, 0.0f, &track, Settings(-0.15f)));
    EXPECT_FALSE(sync.Step(kStep, kStep, &track, Settings(-0.15f)));
    EXPECT_EQ(track.plays, 0);
    EXPECT_FALSE(sync.Step(kStep, 2 * kStep, &track, Settings(-0.15f)));
    EXPECT_EQ(track.plays, 1);
    ASSERT_TRUE(track.movedTo);
    // Picture time minus a negative delay: 2 * kStep + 0.15, so the sound starts ahead of the
    // picture.
    EXPECT_NEAR(*track.movedTo, 2 * kStep + 0.15f, 1e-5f);
}

TEST(MovieSoundSyncTest, AMovieWithoutSoundOnlyCountsItsUpdates)
{
    CMovieSoundSync sync;
    // With a null track no jump comes back, whatever the picture time.
    EXPECT_FALSE(sync.Step(kStep, 0.0f, nullptr, Settings()));
    EXPECT_FALSE(sync.Step(kStep, 1.0f, nullptr, Settings()));
}

TEST(MovieSoundSyncTest, TheSoundFadesInOverItsDurationOnceThePictureIsPastTheDelay)
{
    struct Case {
        std::string name;
        float pictureTime;
        float fadeIn;
        float gainBefore;
        float gainAfter;
        int changes;
    };
    // With volume 50 the full gain is 0.5. An update of 0.1 s in a 1 s fade adds 0.5 * 0.1 = 0.05,
    // and 0.48 + 0.05 is held at 0.5.
    const std::vector<Case> cases = {
        {"a tenth of the fade per tenth of a second", 1.0f, 1.0f, 0.0f, 0.05f, 1},
        {"no fade: the volume at once", 1.0f, 0.0f, 0.0f, 0.5f, 1},
        {"the fade stops at the volume", 1.0f, 1.0f, 0.48f, 0.5f, 1},
        {"at the volume nothing is set", 1.0f, 1.0f, 0.5f, 0.5f, 0},
        {"before the delay the gain stays", 0.1f, 1.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMovieSoundSync sync = Running();
        CFakeTrack track;
        track.playing = true;
        track.gain = c.gainBefore;
        // The sound sits exactly where the picture wants it (picture minus the 0.2 delay), so only
        // the fade acts in this update.
        track.offset = c.pictureTime - 0.2f;
        const CMovieSoundSync::SSettings settings{0.2f, 5.0f, c.fadeIn, 50.0f};
        sync.Step(0.1f, c.pictureTime, &track, settings);
        EXPECT_NEAR(track.gain, c.gainAfter, 1e-5f);
        EXPECT_EQ(track.gainChanges, c.changes);
    }
}

// A device that plays faster than the picture's clock runs: the picture catches up in small
// jumps, and the sound is never moved while it is near.
TEST(MovieSoundSyncTest, AFastSoundIsFollowedByThePictureInSmallJumps)
{
    CMovieSoundSync sync;
    CFakeTrack track;
    const CMovieSoundSync::SSettings settings = Settings(0.0f, 60.0f);
    float picture = 0.0f;
    int jumps = 0;
    int movesAfterStart = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // The device moves first, 5% faster than the picture, so each update finds the sound about
        // 0.05 * kStep further ahead.
        track.Advance(kStep, 1.05f);
        picture += kStep;
        // Taken before Step, so the update that starts the sound, which also sets its offset, is
        // not counted as a move.
        const bool started = track.plays > 0;
        // Cleared every frame, so movedTo shows only what this update did.
        track.movedTo.reset();
        if (const std::optional<float> jump = sync.Step(kStep, picture, &track, settings)) {
            EXPECT_GT(*jump, picture);
            picture = *jump;
            ++jumps;
        }
        if (started && track.movedTo)
            ++movesAfterStart;
        // The sound may run ahead by the margin plus one update's drift before the picture's jump
        // brings it back.
        EXPECT_LE(track.offset - picture, 0.05f + kStep) << "frame " << frame;
    }
    EXPECT_GT(jumps, 0);
    EXPECT_EQ(movesAfterStart, 0);
}

} // namespace
} // namespace ZAV
