/*
 * Checks nreAnimation over a recording platform: how each play mode walks the frames, how Update
 * turns elapsed time into frame steps, where each frame lies on the image, and how out-of-range
 * frame numbers, speeds, counts and rectangles are handled. An animation is built over a texture
 * with a frame count, speed and first-frame rectangle, then driven by Play, Update, SetFrame and
 * SetMode. The first Update after Play only starts the clock, so most timing cases spend it before
 * counting frames. Refused inputs are reported through the log, which some cases capture.
 */
#include "helpers/nreAnimation.h"

#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// A power of two, so gathered time adds up exactly.
constexpr float kFps = 4.0f;
// 0.25 seconds, exact in binary, so halves and multiples of it add up without rounding.
constexpr float kFrameTime = 1.0f / kFps;

// The strip sits on a surface 32 x 16 with an image 30 x 10, which is why texture coordinates
// below divide by 32.
class AnimationTest : public ::testing::Test {
protected:
    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    CQuadRecordingNRE& nre = platform.Instance();
    // Three 10 x 10 frames in a row of a 30 x 10 image.
    nreTexture strip = nre.AddTexture(32, 16, 30, 10);
};

// From the table: odd modes start on the last frame and run backward, modes 0 to 3 stop once done
// while 4 to 7 keep playing, and 2, 3, 6 and 7 turn back at each end instead of jumping.
TEST_F(AnimationTest, PlayModesStepThroughTheFramesInTheirOrder)
{
    struct Case {
        int mode;
        std::vector<int> frames; // after Play, then after each step
        bool playingAtEnd;
    };
    const Case cases[] = {
        {0, {0, 1, 2, 2, 2}, false},
        {1, {2, 1, 0, 0, 0}, false},
        {2, {0, 1, 2, 1, 0, 0, 0}, false},
        {3, {2, 1, 0, 1, 2, 2, 2}, false},
        {4, {0, 1, 2, 0, 1, 2, 0}, true},
        {5, {2, 1, 0, 2, 1, 0, 2}, true},
        {6, {0, 1, 2, 1, 0, 1, 2, 1}, true},
        {7, {2, 1, 0, 1, 2, 1, 0, 1}, true},
        // Unknown modes wrap at both ends; the reverse bit still picks the direction.
        {8, {0, 1, 2, 0, 1}, true},
        {13, {2, 1, 0, 2, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
        animation.SetMode(c.mode);
        animation.Play();
        std::vector<int> seen{animation.GetFrame()};
        animation.Update(kFrameTime); // the first update after Play only starts the clock
        EXPECT_EQ(animation.GetFrame(), seen.front());
        // Collects one frame per full frame time until there are as many as expected.
        while (seen.size() < c.frames.size()) {
            animation.Update(kFrameTime);
            seen.push_back(animation.GetFrame());
        }
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(animation.IsPlaying(), c.playingAtEnd);
    }
}

// With eight frames, the 100 seconds of the first update are dropped, three frame times then move
// to frame 3, and two half frame times add up to one more step, frame 4.
TEST_F(AnimationTest, FirstUpdateAfterPlayDropsItsTimeAndLaterOnesUseAllOfIt)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.SetFrames(8);
    animation.Play();
    animation.Update(100.0f);
    EXPECT_EQ(animation.GetFrame(), 0);
    animation.Update(3 * kFrameTime);
    EXPECT_EQ(animation.GetFrame(), 3);
    animation.Update(kFrameTime / 2);
    animation.Update(kFrameTime / 2);
    EXPECT_EQ(animation.GetFrame(), 4);
}

// Frame 2 would start at 250 and end past 256, so it wraps to x 0 on the next row, y 10 + 40 = 50;
// frame 4 would end at 300 and wraps to (0, 90). Further rows start at 0, not at the first frame's
// x.
TEST_F(AnimationTest, FramesWrapAtTheImageWidthOntoFurtherRows)
{
    // Image 256 wide, frames 100 x 40 from (50, 10).
    const nreTexture sheet = nre.AddTexture(512, 512, 256, 256);
    nreAnimation animation(sheet, 5, kFps, 50, 10, 100, 40);
    struct Expected {
        float x;
        float y;
    };
    const Expected expected[] = {{50, 10}, {150, 10}, {0, 50}, {100, 50}, {0, 90}};
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        animation.SetFrame(frame);
        float x;
        float y;
        float width;
        float height;
        animation.GetFrameRect(x, y, width, height);
        EXPECT_FLOAT_EQ(x, expected[frame].x);
        EXPECT_FLOAT_EQ(y, expected[frame].y);
        EXPECT_EQ(width, 100.0f);
        EXPECT_EQ(height, 40.0f);
        // The texture rectangle stays the first frame.
        animation.GetTextureRect(x, y, width, height);
        EXPECT_EQ(x, 50.0f);
        EXPECT_EQ(y, 10.0f);
    }
}

// Seven frames of 1024 / 7, about 146.29, fill the row exactly; any rounding in the sum must not
// push the seventh onto the second row.
TEST_F(AnimationTest, FramesOfAWidthThatIsNoWholeNumberAreLaidOutByWholeColumns)
{
    // Seven frames over 1024 pixels, twice: the first row holds seven, the second row the rest.
    const nreTexture sheet = nre.AddTexture(1024, 256, 1024, 256);
    const float width = 1024.0f / 7.0f;
    nreAnimation animation(sheet, 14, kFps, 0, 0, width, 64);
    for (int frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        animation.SetFrame(frame);
        float x;
        float y;
        float w;
        float h;
        animation.GetFrameRect(x, y, w, h);
        EXPECT_NEAR(x, static_cast<float>(frame % 7) * width, 0.01f);
        EXPECT_FLOAT_EQ(y, frame < 7 ? 0.0f : 64.0f);
    }
}

// -4 mod 3 is -1, shown as 2; INT_MIN is -2147483648, which leaves -2, shown as 1; INT_MAX leaves
// 1. Rewind(true) goes to the last frame and Rewind(false) to the first.
TEST_F(AnimationTest, FrameNumbersAreTakenModuloTheFrameCount)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    const std::pair<int, int> cases[] = {{-1, 2},
                                         {3, 0},
                                         {4, 1},
                                         {-4, 2},
                                         {std::numeric_limits<int>::min(), 1},
                                         {std::numeric_limits<int>::max(), 1}};
    for (const auto& [asked, shown] : cases) {
        animation.SetFrame(asked);
        EXPECT_EQ(animation.GetFrame(), shown) << asked;
    }
    animation.Rewind(true);
    EXPECT_EQ(animation.GetFrame(), 2);
    animation.Rewind(false);
    EXPECT_EQ(animation.GetFrame(), 0);
}

TEST_F(AnimationTest, ChangingTheModeWhilePlayingRestartsFromTheNewFirstFrame)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.Play();
    // Spends the update that only starts the clock.
    animation.Update(0);
    animation.Update(kFrameTime);
    ASSERT_EQ(animation.GetFrame(), 1);
    // Reverse and loop together restart at the last frame, 2, and the next frame time steps on
    // without a dropped update.
    animation.SetMode(nreAnimation::ModeReverse | nreAnimation::ModeLoop);
    EXPECT_EQ(animation.GetFrame(), 2);
    EXPECT_TRUE(animation.IsPlaying());
    animation.Update(kFrameTime);
    EXPECT_EQ(animation.GetFrame(), 1);

    animation.Stop();
    animation.Update(10 * kFrameTime);
    EXPECT_EQ(animation.GetFrame(), 1);
    // Resume goes on from frame 1 and its first update counts in full, moving to 0.
    animation.Resume();
    animation.Update(kFrameTime);
    EXPECT_EQ(animation.GetFrame(), 0);
}

// Zero, negative, infinite and NaN speeds all leave frame 0 while the animation still reports
// playing; a zero speed given to the constructor reads back as zero.
TEST_F(AnimationTest, SpeedsThatGiveNoFrameTimeHoldTheFrame)
{
    const float speeds[] = {0.0f, -5.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float fps : speeds) {
        SCOPED_TRACE(testing::Message() << "fps " << fps);
        nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
        animation.SetSpeed(fps);
        animation.Play();
        for (int i = 0; i < 5; ++i)
            animation.Update(1.0f);
        EXPECT_EQ(animation.GetFrame(), 0);
        EXPECT_TRUE(animation.IsPlaying());
    }
    nreAnimation still(strip, 3, 0.0f, 0, 0, 10, 10);
    EXPECT_EQ(still.GetSpeed(), 0.0f);
}

// Five seconds at a held speed must add nothing: once the speed returns, half a frame time still
// shows frame 0 and the second half reaches frame 1.
TEST_F(AnimationTest, HeldAnimationGathersNoTimeAndGoesOnWhereItWasWhenItsSpeedReturns)
{
    const float held[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float fps : held) {
        SCOPED_TRACE(testing::Message() << "fps " << fps);
        nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
        animation.Play();
        animation.Update(0.0f);
        animation.SetSpeed(fps);
        for (int i = 0; i < 5; ++i)
            animation.Update(1.0f);
        animation.SetSpeed(kFps);
        animation.Update(kFrameTime / 2);
        EXPECT_EQ(animation.GetFrame(), 0);
        animation.Update(kFrameTime / 2);
        EXPECT_EQ(animation.GetFrame(), 1);
        EXPECT_TRUE(animation.IsPlaying());
    }
}

// With 1e30 frames per second and even an infinite step, Update must return and leave a frame
// between 0 and 2.
TEST_F(AnimationTest, AbsurdlyFastAnimationStillFinishesItsUpdate)
{
    nreAnimation animation(strip, 3, 1e30f, 0, 0, 10, 10);
    animation.Play();
    animation.Update(0);
    animation.Update(1.0f);
    animation.Update(std::numeric_limits<float>::infinity());
    animation.Update(1.0f);
    EXPECT_GE(animation.GetFrame(), 0);
    EXPECT_LT(animation.GetFrame(), 3);
}

// Counts of 0 and -2 are refused and 3 stays; an animation built with 0 frames gets 1, so every
// frame number maps to 0, and the refusals are logged as assertions naming the source file.
TEST_F(AnimationTest, FrameCountBelowOneIsRefused)
{
    CLogCapture log;
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.SetFrames(0);
    animation.SetFrames(-2);
    EXPECT_EQ(animation.GetFrames(), 3);
    nreAnimation empty(strip, 0, kFps, 0, 0, 10, 10);
    EXPECT_EQ(empty.GetFrames(), 1);
    empty.SetFrame(5);
    EXPECT_EQ(empty.GetFrame(), 0);
    EXPECT_TRUE(log.Contains("src\\helpers\\nreAnimation("));
    EXPECT_TRUE(log.Contains("Assertion failed: (frames >= 1)"));
}

// Sub-pixel widths, huge coordinates and a NaN position only have to be selectable; the NaN case
// still keeps frame 3.
TEST_F(AnimationTest, FramesNarrowerThanAPixelSelectWithoutDividingByZero)
{
    nreAnimation animation(strip, 4, kFps, 0, 0, 0.5f, 10);
    for (int frame = 0; frame < 4; ++frame)
        animation.SetFrame(frame);
    nreAnimation hugeRect(strip, 4, kFps, 1e20f, -1e20f, 1e12f, 10);
    hugeRect.SetFrame(3);
    nreAnimation nanRect(strip, 4, kFps, std::numeric_limits<float>::quiet_NaN(), 0, 10, 10);
    nanRect.SetFrame(3);
    EXPECT_EQ(nanRect.GetFrame(), 3);
}

TEST_F(AnimationTest, FlipsSurviveFrameChanges)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.SetFlip(true, false, false);
    // The flip is set first and must still hold after the frame change rebuilds the texture
    // coordinates.
    animation.SetFrame(1);
    const nreQuad& quad = animation.GetQuad();
    // Frame 1 spans x 10 to 20 of a 32-pixel surface; flipped, corner 0 shows its right edge.
    EXPECT_FLOAT_EQ(quad.v[0].tx, 20.0f / 32.0f);
    EXPECT_FLOAT_EQ(quad.v[1].tx, 10.0f / 32.0f);
}

TEST_F(AnimationTest, NewTextureRectangleShowsTheCurrentFrameOfTheNewStrip)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.SetFrame(1);
    // The rectangle is now 5 x 5, so frame 1 begins at x 5 with width 5.
    animation.SetTextureRect(0, 0, 5, 5);
    float x;
    float y;
    float width;
    float height;
    animation.GetFrameRect(x, y, width, height);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(width, 5.0f);

    // No texture: an image width of 0, so even the first frame is past the right edge and
    // every frame takes a row of its own below the rectangle.
    animation.SetTexture(nullptr);
    animation.SetFrame(2);
    animation.GetFrameRect(x, y, width, height);
    EXPECT_FLOAT_EQ(x, 0.0f);
    // Frame 0 at y 5, frame 1 at 10, frame 2 at 15.
    EXPECT_FLOAT_EQ(y, 15.0f);
}

// In mode 6 two frame times reach frame 2 on the way up; the copy must also keep the direction, so
// both turn back to 1.
TEST_F(AnimationTest, CopyKeepsThePlayState)
{
    nreAnimation animation(strip, 3, kFps, 0, 0, 10, 10);
    animation.SetMode(6);
    animation.Play();
    animation.Update(0);
    animation.Update(2 * kFrameTime);
    nreAnimation copy(animation);
    EXPECT_EQ(copy.GetFrame(), 2);
    EXPECT_TRUE(copy.IsPlaying());
    copy.Update(kFrameTime);
    animation.Update(kFrameTime);
    EXPECT_EQ(copy.GetFrame(), 1);
    EXPECT_EQ(animation.GetFrame(), 1);
}

} // namespace
