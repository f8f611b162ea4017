/*
 * Checks the viewport arithmetic with no window or GL: clip rectangles cut to the virtual screen,
 * the letterboxed drawing area, the back-buffer viewport scaled from a clip, the clip's projection
 * and the view transform. FullScreen builds the full-screen GfxScreen these functions read, and
 * each test compares their results with rectangles or points worked out by hand.
 */
#include "core/Linux/Gfx/GfxViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Scale is display over virtual on each axis; the aspect quotient is virtual aspect over display
// aspect.
GfxScreen FullScreen(int displayW, int displayH, int virtualW, int virtualH)
{
    GfxScreen s;
    s.windowed = false;
    s.displayWidth = displayW;
    s.displayHeight = displayH;
    s.virtualWidth = virtualW;
    s.virtualHeight = virtualH;
    s.aspectRatioCorrection = true;
    // For 1366 x 768 on 1280 x 1024 this is 1.7786 / 1.25 = 1.4229, kept as 1.422 and so
    // differing. For 1366 x 768 on 1920 x 1080 it is 1.00049, kept as 1.000, which counts as the
    // same aspect.
    const float q = (float(virtualW) / virtualH) / (float(displayW) / displayH);
    s.aspectQuotient = std::trunc(q * 1000) / 1000;
    s.aspectRatioDiffers = s.aspectQuotient != 1.0f;
    s.scaleX = float(displayW) / virtualW;
    s.scaleY = float(displayH) / virtualH;
    return s;
}

// Far and NaN rectangles of a script come as int's limits (the clamped conversion): their sums
// must not overflow, and the viewport scaled from the cut rectangle stays on the display. A
// rectangle of no width or height holds nothing; only no rectangle at all is the whole bounds.
TEST(GfxViewport, ClipRectanglesAreCutToTheBounds)
{
    struct Case {
        GfxClip clip;
        GfxIntRect expected;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Each case pairs a script's rectangle with the cut the test expects. For example, {-10, 20,
    // 100, 50} loses the 10 pixels left of 0 and becomes {0, 20, 90, 50}. Also, 1300 + 200 is cut
    // at 1366, leaving a width of 66.
    const Case cases[] = {
        {GfxIntRect{-10, 20, 100, 50}, {0, 20, 90, 50}},
        {GfxIntRect{1300, 700, 200, 200}, {1300, 700, 66, 68}},
        {std::nullopt, {0, 0, 1366, 768}},
        {GfxIntRect{0, 0, 0, 0}, {0, 0, 0, 0}},
        {GfxIntRect{5, 5, 0, 99}, {5, 5, 0, 99}},
        {GfxIntRect{5, 5, 99, 0}, {5, 5, 99, 0}},
        {GfxIntRect{-200, 0, 100, 10}, {0, 0, 0, 10}},
        {GfxIntRect{2000, 0, 100, 10}, {1366, 0, 0, 10}},
        {GfxIntRect{kMin, 0, kMin, 100}, {0, 0, 0, 100}},
        {GfxIntRect{0, kMax, 100, 0}, {0, 768, 100, 0}},
        {GfxIntRect{kMin, kMin, kMax, kMax}, {0, 0, 0, 0}},
        {GfxIntRect{kMax, kMax, kMax, kMax}, {1366, 768, 0, 0}},
        {GfxIntRect{-100, -100, kMax, kMax}, {0, 0, 1366, 768}},
        {GfxIntRect{10, 10, kMin, kMin}, {10, 10, 0, 0}},
    };
    // Virtual 1366 x 768 on a 1920 x 1080 display, the same aspect, so the viewport fills the
    // display.
    const GfxScreen screen = FullScreen(1920, 1080, 1366, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip ? std::to_string(c.clip->x) + "," + std::to_string(c.clip->y) + "," +
                                  std::to_string(c.clip->w) + "," + std::to_string(c.clip->h)
                            : std::string("none"));
        const GfxIntRect clip = GfxClipToBounds(c.clip, 1366, 768);
        EXPECT_EQ(clip, c.expected);
        // The false argument keeps the letterbox. The check runs on every cut rectangle, including
        // the ones built from int's limits.
        const GfxIntRect v = GfxBackBufferViewport(clip, screen, false);
        EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.x + v.w <= 1920 && v.y + v.h <= 1080)
            << v.x << "," << v.y << "," << v.w << "," << v.h;
    }
}

TEST(GfxViewport, FullScreenDrawingAreaIsLetterboxedOnlyWithCorrection)
{
    // 1366 x 768 is wider than 1280 x 1024, so the width fills and the height is about 1280 x 768
    // / 1366 = 720. In the second case the height fills: 1080 x 1024 / 768 = 1440 wide, centred at
    // (1920 - 1440) / 2 = 240.
    EXPECT_EQ(GfxDrawingArea(FullScreen(1280, 1024, 1366, 768)), (GfxIntRect{0, 151, 1280, 720}));
    EXPECT_EQ(GfxDrawingArea(FullScreen(1920, 1080, 1024, 768)), (GfxIntRect{240, 0, 1440, 1080}));
    GfxScreen off = FullScreen(1280, 1024, 1366, 768);
    off.aspectRatioCorrection = false;
    EXPECT_EQ(GfxDrawingArea(off), (GfxIntRect{0, 0, 1280, 1024}));
    GfxScreen windowed = FullScreen(1280, 1024, 1366, 768);
    windowed.windowed = true;
    windowed.windowWidth = 800;
    windowed.windowHeight = 600;
    // Windowed, the window's own size is the area, whatever the display and correction say.
    EXPECT_EQ(GfxDrawingArea(windowed), (GfxIntRect{0, 0, 800, 600}));
}

TEST(GfxViewport, ViewportScalesTheClipAndSkipsTheLetterboxWhenAsked)
{
    const GfxScreen s = FullScreen(1280, 1024, 1366, 768);
    const GfxIntRect whole{0, 0, 1366, 768};
    // true spreads the whole clip over the display, while false lands it in the same letterboxed
    // area as GfxDrawingArea.
    EXPECT_EQ(GfxBackBufferViewport(whole, s, true), (GfxIntRect{0, 0, 1280, 1024}));
    EXPECT_EQ(GfxBackBufferViewport(whole, s, false), (GfxIntRect{0, 151, 1280, 720}));
}

TEST(GfxViewport, ProjectionMapsTheClipCornersOntoTheViewportEdges)
{
    struct Case {
        bool flip;
        float topNdcY;
    };
    for (const Case c : {Case{false, 1.0f}, Case{true, -1.0f}}) {
        // The clip spans x 100 to 300 and y 50 to 150. Its top-left corner must land on NDC x -1,
        // and its bottom-right on +1. Flipping swaps which NDC y the top maps to. Depth 0.5 is
        // expected at 0 and 1 stays at 1.
        const GfxMatrix p = GfxClipProjection({100, 50, 200, 100}, c.flip);
        float x = 100, y = 50, z = 0.5f;
        GfxTransformPoint(p, x, y, z);
        EXPECT_FLOAT_EQ(x, -1);
        EXPECT_FLOAT_EQ(y, c.topNdcY);
        EXPECT_NEAR(z, 0, 1e-6);
        x = 300, y = 150, z = 1;
        GfxTransformPoint(p, x, y, z);
        EXPECT_FLOAT_EQ(x, 1);
        EXPECT_FLOAT_EQ(y, -c.topNdcY);
        EXPECT_FLOAT_EQ(z, 1);
    }
}

TEST(GfxViewport, TransformWithZeroVScaleIsIdentityElseScalesAboutThePoint)
{
    // The last argument is the vertical scale, and with 0 the other six are ignored.
    const GfxMatrix id = GfxViewTransform(5, 6, 7, 8, 1, 2, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(id.m[i], GfxMatrix::Identity().m[i]);
    const GfxMatrix v = GfxViewTransform(10, 10, 5, 0, 0, 2, 2);
    float x = 12, y = 10, z = 0;
    GfxTransformPoint(v, x, y, z);
    EXPECT_FLOAT_EQ(x, 19); // 2 px right of the centre, doubled, then moved by dx
    EXPECT_FLOAT_EQ(y, 10);
    // A quarter turn must carry +x onto -y.
    const GfxMatrix r = GfxViewTransform(0, 0, 0, 0, 3.14159265f / 2, 1, 1);
    x = 1, y = 0;
    GfxTransformPoint(r, x, y, z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, -1, 1e-6);
}

} // namespace
