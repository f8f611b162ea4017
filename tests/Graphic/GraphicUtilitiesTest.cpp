/*
 * Tests the pixel helpers of the graphic utilities on textures kept in memory by a pixel-texture
 * platform. It covers alpha maps, pixel opacity, hit tests of a point against a placed sprite or
 * animation, and the mapping from screen to sprite pixels and between two sprites. The fixture's
 * corner texture is 4 x 2, with only its top-right pixel (3, 0) opaque, so each case can be traced
 * to that one pixel. The log capture catches assertion messages.
 */
#include "Graphic/GraphicUtilities.h"

#include "helpers/nreAnimation.h"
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

class GraphicUtilities : public ::testing::Test {
protected:
    nreTexture Picture(int width, int height, const std::vector<uint32_t>& argb)
    {
        return nre.LoadArgb(width, height, argb);
    }

    uint32_t PixelAt(nreTexture texture, int x, int y)
    {
        // Reads one pixel and gives 0 when the lock fails; only a lock that succeeded is unlocked.
        uint32_t* pixel = nre.Texture_Lock(texture, true, x, y, 1, 1, nullptr);
        const uint32_t value = pixel ? *pixel : 0;
        if (pixel)
            nre.Texture_Unlock(texture);
        return value;
    }

    CTempFolder folder;
    CPixelTexturePlatform platform{folder.Path()};
    CPixelTextureNRE& nre = platform.Instance();
    CLogCapture log;
    // 4 x 2, transparent but for the top-right pixel.
    nreTexture corner = Picture(4, 2, {kClear, kClear, kClear, kOpaque, kClear, kClear, kClear, kClear});
};

TEST_F(GraphicUtilities, AlphaMapRedBecomesTheTargetsAlphaStretchedToItsSize)
{
    const nreTexture target = Picture(4, 2, std::vector<uint32_t>(8, 0xFF112233));
    const nreTexture map = Picture(2, 1, {0xFF10FFFF, 0x00F00000});
    // The map's red becomes the alpha. 0x10 from the first map pixel covers target columns 0 and
    // 1, and 0xF0 from the second covers 2 and 3. The target's colour bytes stay.
    ApplyAlphaMap(nre, target, map);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(PixelAt(target, 0, y), 0x10112233u);
        EXPECT_EQ(PixelAt(target, 1, y), 0x10112233u);
        EXPECT_EQ(PixelAt(target, 2, y), 0xF0112233u);
        EXPECT_EQ(PixelAt(target, 3, y), 0xF0112233u);
    }

    // A bigger map is sampled, never read past its end.
    const nreTexture small = Picture(1, 1, {0xFF000000});
    const nreTexture big = Picture(3, 3, std::vector<uint32_t>(9, 0xFF7F0000));
    ApplyAlphaMap(nre, small, big);
    EXPECT_EQ(PixelAt(small, 0, 0) >> 24, 0x7Fu);

    // A null map is reported and leaves the target as it was.
    ApplyAlphaMap(nre, target, nullptr);
    EXPECT_TRUE(log.Contains("Assertion failed: (target && alphaMap) "));
    EXPECT_EQ(PixelAt(target, 0, 0), 0x10112233u);
}

TEST_F(GraphicUtilities, TexturePixelTestWrapsPositionsIntoTheImage)
{
    // Positions wrap by the sprite's size: (7, 2) and (-1, 0) both land on (3, 0), the opaque
    // pixel.
    nreSprite sprite(corner, 0, 0, 4, 2);
    EXPECT_TRUE(IsTexturePixelOpaque(sprite, 3.9f, 0.5f));
    EXPECT_FALSE(IsTexturePixelOpaque(sprite, 2.5f, 0.5f));
    EXPECT_TRUE(IsTexturePixelOpaque(sprite, 7.0f, 2.0f));
    EXPECT_TRUE(IsTexturePixelOpaque(sprite, -1.0f, 0.0f));
    nreSprite untextured(nullptr, 0, 0, 4, 2);
    EXPECT_FALSE(IsTexturePixelOpaque(untextured, 0, 0));
}

TEST_F(GraphicUtilities, PointsHitOnlyOpaquePixelsOfTheSpriteAsShown)
{
    struct SCase {
        const char* name;
        SSpritePlacement placement;
        bool flipX;
        bool flipY;
        float x;
        float y;
        bool hit;
    };
    // A placement is x, y, angle in degrees, then the scale on x and y. At scale 2 by 3 the opaque
    // pixel covers 106..108 by 100..103, so (107, 101) hits and (105, 101) misses. A quarter turn
    // carries local (3.5, 0.5) to (-0.5, 3.5), which is (99.5, 103.5) on screen.
    const std::vector<SCase> cases = {
        {"plain on the opaque pixel", {100, 100, 0, 1, 1}, false, false, 103.5f, 100.5f, true},
        {"plain on a clear pixel", {100, 100, 0, 1, 1}, false, false, 100.5f, 100.5f, false},
        {"plain outside", {100, 100, 0, 1, 1}, false, false, 104.5f, 100.5f, false},
        {"plain left of it", {100, 100, 0, 1, 1}, false, false, 99.5f, 100.5f, false},
        {"scaled on it", {100, 100, 0, 2, 3}, false, false, 107.0f, 101.0f, true},
        {"scaled off it", {100, 100, 0, 2, 3}, false, false, 105.0f, 101.0f, false},
        {"turned a quarter on it", {100, 100, 90, 1, 1}, false, false, 99.5f, 103.5f, true},
        {"turned a quarter off it", {100, 100, 90, 1, 1}, false, false, 99.5f, 100.5f, false},
        {"flipped on it", {100, 100, 0, 1, 1}, true, false, 100.5f, 100.5f, true},
        {"flipped off it", {100, 100, 0, 1, 1}, true, false, 103.5f, 100.5f, false},
        {"flipped upside down on it", {100, 100, 0, 1, 1}, false, true, 103.5f, 101.5f, true},
        {"flipped upside down off it", {100, 100, 0, 1, 1}, false, true, 103.5f, 100.5f, false},
        {"turned, scaled, flipped on it", {100, 100, 90, 2, 2}, true, false, 99.0f, 101.0f, true},
        {"turned, scaled, flipped off it", {100, 100, 90, 2, 2}, true, false, 99.0f, 107.0f, false},
        {"scaled to nothing", {100, 100, 0, 0, 1}, false, false, 100.0f, 100.5f, false},
    };
    for (const SCase& c : cases) {
        nreSprite sprite(corner, 0, 0, 4, 2);
        sprite.SetFlip(c.flipX, c.flipY, false);
        EXPECT_EQ(HitTestObjectPixel(sprite, c.placement, c.x, c.y), c.hit) << c.name;
    }
}

TEST_F(GraphicUtilities, TheHotSpotAndTheCurrentFrameDecideThePixel)
{
    nreSprite sprite(corner, 0, 0, 4, 2);
    // With the hot spot (2, 1) at (100, 100), the opaque pixel lies at 101..102 by 99..100.
    sprite.SetHotSpot(2, 1);
    EXPECT_TRUE(HitTestObjectPixel(sprite, {100, 100, 0, 1, 1}, 101.5f, 99.5f));
    EXPECT_FALSE(HitTestObjectPixel(sprite, {100, 100, 0, 1, 1}, 103.5f, 100.5f));

    // Two frames of 2 x 2: frame 1 is the texture's right half, whose pixel (1, 0) is the opaque
    // (3, 0).
    nreAnimation animation(corner, 2, 0.0f, 0, 0, 2, 2);
    EXPECT_FALSE(HitTestObjectPixel(animation, {0, 0, 0, 1, 1}, 1.5f, 0.5f));
    animation.SetFrame(1);
    EXPECT_TRUE(HitTestObjectPixel(animation, {0, 0, 0, 1, 1}, 1.5f, 0.5f));

    nreSprite empty(corner, 3, 0, 0, 2);
    EXPECT_FALSE(HitTestObjectPixel(empty, {0, 0, 0, 1, 1}, 0.0f, 0.5f));
}

TEST_F(GraphicUtilities, ScreenPointsMapIntoSpritePixels)
{
    nreSprite sprite(corner, 0, 0, 4, 2);
    sprite.SetHotSpot(2, 1);
    // Trace: (9, 22) minus (10, 20) is (-1, 2). Undoing the quarter turn gives (2, 1), dividing by
    // scale (2, 1) gives (1, 1), and adding the hot spot gives (3, 2).
    const nreVector turned = ScreenToSpriteLocal({10, 20, 90, 2, 1}, sprite, 9, 22);
    EXPECT_NEAR(turned.x, 3.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 2.0f, 1e-4f);
    // A scale of 0 on y cannot be undone, so the point comes back as (-1, -1).
    const nreVector none = ScreenToSpriteLocal({10, 20, 0, 1, 0}, sprite, 9, 22);
    EXPECT_EQ(none.x, -1.0f);
    EXPECT_EQ(none.y, -1.0f);
}

TEST_F(GraphicUtilities, SpriteToSpriteTransformGoesThroughTheScreen)
{
    nreSprite p(corner, 0, 0, 4, 2);
    nreSprite q(corner, 0, 0, 4, 2);
    q.SetHotSpot(1, 1);
    const nreAffineTransform m = GetSpriteToSpriteTransform(p, {0, 0, 0, 1, 1}, q, {10, 0, 90, 2, 2});
    // P's (20, 0) is the screen's (20, 0): 10 right of Q's hot spot, which Q turned a quarter
    // and doubled, so it lies 5 above it in Q's own pixels.
    nreVector mapped;
    m.TransformPoint(mapped, nreVector(20, 0));
    EXPECT_NEAR(mapped.x, 1.0f, 1e-4f);
    EXPECT_NEAR(mapped.y, -4.0f, 1e-4f);
}

} // namespace
