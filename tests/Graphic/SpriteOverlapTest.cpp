/*
 * Tests how two placed sprites are found to overlap: by their bounds, and by their pixels above an
 * alpha threshold, with each pair tried in both orders. Every case uses the fixture's bar texture,
 * placed by its middle hot spot. At scale 1 the filled rows therefore cover one unit above and
 * below the placement's y, and the clear rows lie beyond them.
 */
#include "Graphic/GraphicUtilities.h"

#include "helpers/nreSprite.h"
#include "support/LogCapture.h"
#include "support/PixelTextureNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

constexpr uint32_t kClear = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF204060;

// Sprites of 8 x 4 pixels showing a bar: rows 1 and 2 filled, rows 0 and 3 clear; their hot spot
// in the middle (4, 2).
class SpriteOverlap : public ::testing::Test {
protected:
    nreTexture Bar(uint32_t fill)
    {
        // In the row-major 8-wide pixels, rows 1 and 2 start at indices 8 and 16.
        std::vector<uint32_t> argb(8 * 4, kClear);
        for (int x = 0; x < 8; ++x)
            argb[8 + x] = argb[16 + x] = fill;
        return nre.LoadArgb(8, 4, argb);
    }
    nreSprite BarSprite(nreTexture texture)
    {
        nreSprite sprite(texture, 0, 0, 8, 4);
        sprite.SetHotSpot(4, 2);
        return sprite;
    }

    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
    nreTexture opaque = Bar(kOpaque);
};

TEST_F(SpriteOverlap, OpaquePixelsDecideThroughRotationAndScale)
{
    nreSprite a = BarSprite(opaque);
    nreSprite b = BarSprite(opaque);
    struct SCase {
        const char* name;
        SSpritePlacement b;
        bool bounds;
        bool intersect;
    };
    const SSpritePlacement placeA{50, 50, 0, 1, 1};
    // A bar at y 50 fills 49..51. One at 53 fills 52..54, and its clear top row 51..52 meets A's
    // clear bottom row, so the bounds meet but no opaque pixels do. At 55 even the bounds stay
    // apart.
    const std::vector<SCase> cases = {
        {"on top of each other", {50, 50, 0, 1, 1}, true, true},
        {"overlapping by one row", {50, 51, 0, 1, 1}, true, true},
        {"touching by their clear rows only", {50, 53, 0, 1, 1}, true, false},
        {"apart", {50, 55, 0, 1, 1}, false, false},
        {"far to the side", {70, 50, 0, 1, 1}, false, false},
        {"turned across the bar from below", {50, 53, 90, 1, 1}, true, true},
        {"turned, end on to the bar's clear row", {50, 55, 90, 1, 1}, true, false},
        {"halved inside the bar", {52, 50, 0, 0.5f, 0.5f}, true, true},
        {"doubled, reaching over from below", {50, 52, 0, 2, 2}, true, true},
        {"scaled to nothing", {50, 50, 0, 0, 1}, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bounds test must agree in both directions.
        EXPECT_EQ(SpriteBoundsOverlap(a, placeA, b, c.b) && SpriteBoundsOverlap(b, c.b, a, placeA), c.bounds);
        EXPECT_EQ(IsIntersect(a, placeA, b, c.b, 0), c.intersect);
        EXPECT_EQ(IsIntersect(b, c.b, a, placeA, 0), c.intersect);
    }
    EXPECT_FALSE(log.Contains("Assertion failed"));
}

TEST_F(SpriteOverlap, TheThresholdComparesAlphaAsUnsignedNumbers)
{
    nreSprite faint = BarSprite(Bar(0x80204060));
    nreSprite solid = BarSprite(opaque);
    const SSpritePlacement place{50, 50, 0, 1, 1};
    // Alpha 0x80 passes only a threshold below it, and 0xFF never passes 0xFF, so a pixel must be
    // strictly above the threshold.
    EXPECT_TRUE(IsIntersect(faint, place, solid, place, 0x7F));
    EXPECT_FALSE(IsIntersect(faint, place, solid, place, 0x80));
    EXPECT_TRUE(IsIntersect(solid, place, solid, place, 0xFE));
    EXPECT_FALSE(IsIntersect(solid, place, solid, place, 0xFF));
    // A negative threshold is a huge unsigned one: no pixel is above it.
    EXPECT_FALSE(IsIntersect(solid, place, solid, place, -1));
}

TEST_F(SpriteOverlap, TheSmallerSpriteIsWalkedOverTheLargerOne)
{
    // A sprite of one opaque pixel inside the bar's filled rows, and one beside them on its clear
    // row: only the walk of the small sprite's pixels sees the difference at the right place.
    nreSprite dot(nre.LoadArgb(1, 1, {kOpaque}), 0, 0, 1, 1);
    nreSprite bar = BarSprite(opaque);
    const SSpritePlacement barPlace{50, 50, 0, 1, 1};
    // The dot at (47, 49) covers 47..48 by 49..50, inside the filled row 49..50; at y 48 it sits
    // on the clear row 48..49.
    EXPECT_TRUE(IsIntersect(bar, barPlace, dot, {47, 49, 0, 1, 1}, 0));
    EXPECT_TRUE(IsIntersect(dot, {53, 50, 0, 1, 1}, bar, barPlace, 0));
    EXPECT_FALSE(IsIntersect(bar, barPlace, dot, {47, 48, 0, 1, 1}, 0));
    EXPECT_FALSE(IsIntersect(dot, {50, 51, 0, 1, 1}, bar, barPlace, 0));
}

TEST_F(SpriteOverlap, ASpriteWithoutPixelsIsReportedAndNeverOverlaps)
{
    nreSprite bar = BarSprite(opaque);
    nreSprite untextured(nullptr, 0, 0, 8, 4);
    untextured.SetHotSpot(4, 2);
    const SSpritePlacement place{50, 50, 0, 1, 1};
    // Each side without a texture names its own assertion, pixels1 or pixels2.
    EXPECT_FALSE(SpritePixelsOverlap(untextured, place, bar, place, 0));
    EXPECT_TRUE(log.Contains("Assertion failed: (pixels1) "));
    EXPECT_FALSE(SpritePixelsOverlap(bar, place, untextured, place, 0));
    EXPECT_TRUE(log.Contains("Assertion failed: (pixels2) "));
}

} // namespace
