/*
 * Checks CAELayer behaviour on layers made by the AETest rig and drawn alone through the
 * quad-recording platform. Each test builds its own layers and drives them through Rewind, Update,
 * Render and the parent-link setters. It then reads back animation frames, positions, recorded
 * quads, logged errors or what the fake movie recorded. Frame synchronisation ties the picture's
 * frame to the effector's life time, while a playing animation and a movie layer keep their own
 * clocks. The test owns each layer through unique_ptr or the stack, so deleting a layer happens
 * inside the test.
 */
#include "Engine/AE/AELayer.h"

#include "AETestRig.h"
#include "FakeLayerMovie.h"
#include "Engine/Object/InputContext.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace ZAV {
namespace {

using Test::CFakeLayerMovie;

// Corner coordinates come out of a rotation and a scale in floats, so 90 and 180 degree turns are
// compared near, not equal.
constexpr float kNear = 1e-3f;

class AELayerTest : public Test::AETest {
protected:
    // A free layer drawn by itself (as its composition would) with the quads recorded.
    const nreQuad* Draw(CAELayer& layer)
    {
        // Cleared first so the returned quad comes from this render alone; nullptr means the layer
        // drew nothing.
        nre_.quads.clear();
        layer.Render();
        return nre_.quads.empty() ? nullptr : &nre_.quads.back();
    }
};

// Checks one corner of a recorded quad; the message names the corner so a failure shows which one
// was off.
void ExpectCorner(const nreQuad& quad, int corner, float x, float y)
{
    EXPECT_NEAR(quad.v[corner].x, x, kNear) << "corner " << corner;
    EXPECT_NEAR(quad.v[corner].y, y, kNear) << "corner " << corner;
}

TEST_F(AELayerTest, FrameSynchronisationMapsTheLifeTimeOntoTheFrames)
{
    struct Case {
        int mode;
        float time;
        int frame;
    };
    const int forward = 0;
    const int reversed = nreAnimation::ModeReverse;
    // With 10 frames over a life time of 0 to 2 s, the frame is the elapsed fraction times 10,
    // rounded down and held at 9. 0.5 s gives 2.5, so 2; 2.0 s gives 10, held at 9; 3.0 s is past
    // the life time and stays on 9. Reversed counts down from 9, so 0.5 s gives 7.
    for (const Case& c :
         {Case{forward, 0.5f, 2}, Case{forward, 0.0f, 0}, Case{forward, 2.0f, 9}, Case{forward, 3.0f, 9},
          Case{reversed, 0.5f, 7}, Case{reversed, 2.0f, 0}, Case{reversed, 0.0f, 9}}) {
        // A fresh layer per case, so no frame or mode is carried over from the case before.
        std::unique_ptr<CAELayer> layer(Layer("strip", 4, 4, 10));
        layer->GetAnimation()->SetMode(c.mode);
        layer->SetFrameSynchronizationActive(true);
        layer->GetEffector()->SetLifeTime(0, 2);
        // The visible segment reaches past the life time, so a rewind to 3.0 s still falls inside
        // it.
        layer->GetEffector()->SetVisibleSegment(0, 3);
        layer->Rewind(c.time);
        EXPECT_EQ(layer->GetAnimation()->GetFrame(), c.frame) << "mode " << c.mode << " at " << c.time;
    }
}

// A script may give a picture as many frames as an int holds: near the end of the life time the
// frame is near the last one (the first one, reversed), not a count beyond int's range.
TEST_F(AELayerTest, FrameSynchronisationOfTheMostFramesStaysWithinThem)
{
    constexpr int kFrames = std::numeric_limits<int>::max();
    for (const bool reversed : {false, true}) {
        std::unique_ptr<CAELayer> layer(Layer("strip", 4, 4, 10));
        layer->GetAnimation()->SetFrames(kFrames);
        layer->GetAnimation()->SetMode(reversed ? nreAnimation::ModeReverse : 0);
        layer->SetFrameSynchronizationActive(true);
        layer->GetEffector()->SetLifeTime(0, 2);
        layer->GetEffector()->SetVisibleSegment(0, 3);
        // The animation is told it has int's maximum of frames. 1.9999 s of a 2 s life time is
        // 99.995% through, so the frame must lie in the top thousandth of the range, or the bottom
        // one when reversed.
        layer->Rewind(1.9999f);
        const int frame = layer->GetAnimation()->GetFrame();
        if (reversed)
            EXPECT_LT(frame, kFrames / 1000);
        else
            EXPECT_GT(frame, kFrames - kFrames / 1000);
    }
}

TEST_F(AELayerTest, ALoopingAnimationIgnoresFrameSynchronisation)
{
    std::unique_ptr<CAELayer> layer(Layer("strip", 4, 4, 10));
    layer->SetFrameSynchronizationActive(true);
    layer->GetEffector()->SetLifeTime(0, 2);
    // Playing makes the animation run at its own rate of 10 frames per second: 0.35 s gives 3.5
    // frames, so 3. The life time would have given 0.35 / 2 × 10 = 1.75, so 1.
    layer->GetAnimation()->Play();
    InputContext input;
    layer->Update(0.0f, input); // a freshly played animation drops its first step
    layer->Update(0.35f, input);
    EXPECT_EQ(layer->GetAnimation()->GetFrame(), 3); // its own clock at 10 frames per second
}

TEST_F(AELayerTest, RewindToTheEndShowsTheLastFrameAndTheFinalValues)
{
    std::unique_ptr<CAELayer> layer(Layer("strip", 4, 4, 10));
    layer->GetEffector()->AddKey(PROPERTY_X, 0, 0);
    layer->GetEffector()->AddKey(PROPERTY_X, 1, 40);
    // Rewinding with true takes the layer to its end: the last of 10 frames, the X key at 1 s
    // fully applied, and the effector not left stopped.
    layer->Rewind(true);
    EXPECT_EQ(layer->GetAnimation()->GetFrame(), 9);
    EXPECT_EQ(layer->GetX(), 40.0f);
    EXPECT_FALSE(layer->GetEffector()->IsStopped());
}

TEST_F(AELayerTest, AHotSpotAtTheCentreTurnsAndScalesThePictureAboutIt)
{
    std::unique_ptr<CAELayer> layer(Layer("box", 20, 10));
    layer->SetHotSpot(10, 5);
    layer->SetXY(100, 50);
    layer->SetAngle(180);
    layer->SetScale(2);
    const nreQuad* quad = Draw(*layer);
    ASSERT_NE(quad, nullptr);
    // Corner 0, the picture's (0, 0), sits (-10, -5) from the hot spot; doubled to (-20, -10) and
    // turned half round to (20, 10), it lands at (120, 60). Corner 2, (20, 10), mirrors it to (80,
    // 40).
    ExpectCorner(*quad, 0, 120, 60);
    ExpectCorner(*quad, 2, 80, 40);
}

TEST_F(AELayerTest, AChildLayerFollowsItsParentLayersMovementRotationAndScale)
{
    std::unique_ptr<CAELayer> parent(Layer("parent"));
    std::unique_ptr<CAELayer> child(Layer("child", 4, 2));
    parent->SetXY(100, 50);
    parent->SetAngle(90);
    parent->SetScale(2);
    child->SetXY(10, 0);
    child->SetParentLayer(parent.get());
    const nreQuad* quad = Draw(*child);
    ASSERT_NE(quad, nullptr);
    // (10, 0) scaled by 2 and turned a quarter lands 20 below the parent's place.
    ExpectCorner(*quad, 0, 100, 70);
    // The child's far corner (4, 2) goes to (14, 2): scaled (28, 4), turned (-4, 28).
    ExpectCorner(*quad, 2, 96, 78);
}

TEST_F(AELayerTest, AParentLinkThatWouldMakeACycleIsRefused)
{
    std::unique_ptr<CAELayer> a(Layer("a"));
    std::unique_ptr<CAELayer> b(Layer("b"));
    b->SetParentLayer(a.get());
    // b already hangs under a, so putting a under b would close a loop, and a under itself is one
    // too. Both are refused with one logged error each, and a keeps no parent.
    a->SetParentLayer(b.get());
    a->SetParentLayer(a.get());
    EXPECT_EQ(a->GetParentLayer(), nullptr);
    EXPECT_EQ(ZAV::Test::ErrorLineCount(log_.Text()), 2u);
    // b, still under a, draws normally.
    EXPECT_NE(Draw(*b), nullptr);
}

TEST_F(AELayerTest, DeletingAParentLayerClearsTheLinksOfItsChildren)
{
    auto parent = std::unique_ptr<CAELayer>(Layer("parent"));
    std::unique_ptr<CAELayer> child(Layer("child"));
    child->SetParentLayer(parent.get());
    // The parent is deleted while the child still refers to it; the child must end up with no
    // parent and still draw.
    parent.reset();
    EXPECT_EQ(child->GetParentLayer(), nullptr);
    EXPECT_NE(Draw(*child), nullptr);
}

TEST_F(AELayerTest, TheBlendColourReplacesThePicturesColourAndOpacityScalesItsAlpha)
{
    std::unique_ptr<CAELayer> layer(Layer("tinted"));
    layer->GetAnimation()->SetColor("FF00FF00");
    // Every corner takes the blend colour instead of the picture's own colour.
    layer->SetBlendColor(0x80FF0000u);
    const nreQuad* quad = Draw(*layer);
    ASSERT_NE(quad, nullptr);
    for (const nreVertex& vertex : quad->v)
        EXPECT_EQ(vertex.col, 0x80FF0000u);
    layer->SetOpacity(0.5f);
    quad = Draw(*layer);
    ASSERT_NE(quad, nullptr);
    // Opacity 0.5 halves the alpha byte, 0x80 to 0x40, and leaves the colour bytes alone.
    EXPECT_EQ(quad->v[0].col, 0x40FF0000u);
    layer->SetOpacity(0.005f);
    // At an opacity of 0.005 the layer draws no quad at all.
    EXPECT_EQ(Draw(*layer), nullptr);
}

TEST_F(AELayerTest, BothSourcesAreAnErrorAndTheAnimationIsShown)
{
    auto* movie = new CFakeLayerMovie();
    // The layer is given a picture and a movie at once; it takes the movie through unique_ptr, so
    // the raw pointer is not deleted here.
    CAELayer layer(Picture(8, 4), std::unique_ptr<IAELayerMovie>(movie));
    layer.Init();
    EXPECT_TRUE(log_.Contains("Animation or Video should be provided but not both."));
    // The error is logged and the picture is what gets drawn.
    EXPECT_NE(Draw(layer), nullptr);
}

TEST_F(AELayerTest, AMovieLayerOwnsItsMovieAndDrivesItOnTheCompositionsTime)
{
    bool deleted = false;
    auto* movie = new CFakeLayerMovie();
    // The fake sets this flag from its destructor, so the test can see that the layer deleted its
    // movie when it went out of scope.
    movie->deleted = &deleted;
    {
        CAELayer layer(nullptr, std::unique_ptr<IAELayerMovie>(movie));
        layer.Init();
        EXPECT_TRUE(movie->ownedByLayer);

        // A seek lands on the frame before a boundary that the time hits exactly.
        layer.Rewind(2.0f);
        layer.Rewind(0.5f);
        ASSERT_EQ(movie->seeks.size(), 2u);
        // At 25 frames per second, 2.0 s is exactly frame 50, so the seek goes to 49; 0.5 s is
        // 12.5, which goes to 12.
        EXPECT_EQ(movie->seeks[0], 49);
        EXPECT_EQ(movie->seeks[1], 12);

        // A stopped movie is played without waiting for frames, then advanced with the layer.
        InputContext input;
        layer.Update(0.25f, input);
        EXPECT_TRUE(movie->playing);
        ASSERT_EQ(movie->waitedOnPlay.size(), 1u);
        // Play was called while waiting for frames was off, and the waiting was turned back on
        // afterwards.
        EXPECT_FALSE(movie->waitedOnPlay[0]);
        EXPECT_TRUE(movie->waitForFrames);
        ASSERT_EQ(movie->advances.size(), 1u);
        EXPECT_EQ(movie->advances[0], 0.25f);
        EXPECT_EQ(Draw(layer), nullptr); // no frame sprites yet: nothing to draw

        // Hidden by its visible segment, the layer stops advancing its movie.
        layer.GetEffector()->SetLifeTime(1, 2);
        // A life time from 1 to 2 s with the time at 0 puts the layer outside it, so the 0.1 s
        // update adds no advance.
        layer.Rewind(0.0f);
        layer.Update(0.1f, input);
        EXPECT_EQ(movie->advances.size(), 1u);
    }
    // Leaving the scope destroyed the layer, and the layer deleted its movie.
    EXPECT_TRUE(deleted);
}

TEST_F(AELayerTest, AMovieUnderAParentLayerRunsAtTheParentsSpeed)
{
    std::unique_ptr<CAEComposition> parent(CreateAEComposition());
    // A composition serves as the parent layer; on the first update its speed of 2.5 is passed to
    // the movie as the clip speed.
    parent->SetSpeed(2.5f);
    auto* movie = new CFakeLayerMovie();
    CAELayer layer(nullptr, std::unique_ptr<IAELayerMovie>(movie));
    layer.Init();
    layer.SetParentLayer(parent.get());
    InputContext input;
    layer.Update(0.0f, input);
    EXPECT_EQ(movie->clipSpeed, 2.5f);
}

TEST_F(AELayerTest, AShownMovieWaitsForItsCurrentFrameUnlessItStandsOnTheLast)
{
    auto* movie = new CFakeLayerMovie();
    CAELayer layer(nullptr, std::unique_ptr<IAELayerMovie>(movie));
    layer.Init();
    // At 1 s the clip is mid-way, so showing it plays the movie while waiting for the frame.
    movie->clipTime = 1.0f;
    layer.RefreshVideoOnShow(true);
    // 49 / 25 s is the start of the last of the 50 frames, so showing it plays the movie without
    // waiting.
    movie->clipTime = 49.0f / 25.0f;
    layer.RefreshVideoOnShow(true);
    EXPECT_EQ(movie->waitedOnPlay, (std::vector<bool>{true, false}));
    // Paused again, so the next update starts it.
    EXPECT_FALSE(movie->playing);
}

} // namespace
} // namespace ZAV
