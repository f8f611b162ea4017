/*
 * Tests the sprite, which holds a quad of four corners with texture coordinates, colours and
 * depths, places it on each draw and hands it to the platform. The fixture's recording platform
 * keeps every submitted quad and every quad registered for a shader. Tests check both what a
 * sprite draws and what it keeps in its own quad afterwards. Texture coordinates are divided by
 * the texture's surface size, or left in pixels when there is no texture or no platform. Corners
 * run top-left, top-right, bottom-right, bottom-left, as the expected arrays show.
 */
#include "helpers/nreSprite.h"

#include "core/NRE_Instance.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Tolerance for corners placed through sin and cos.
constexpr float kTolerance = 1e-4f;

// The shader register keeps quad addresses: a sprite may only be copied by construction.
static_assert(!std::is_copy_assignable_v<nreSprite>);
static_assert(!std::is_move_assignable_v<nreSprite>);

struct SPoint {
    float x;
    float y;
};

// Compares positions corner by corner within the tolerance; expected lists corners 0 to 3.
void ExpectPositions(const nreQuad& quad, const SPoint (&expected)[4])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(quad.v[i].x, expected[i].x, kTolerance) << "corner " << i;
        EXPECT_NEAR(quad.v[i].y, expected[i].y, kTolerance) << "corner " << i;
    }
}

// EXPECT_FLOAT_EQ allows only a few units in the last place of difference.
void ExpectTextureCoordinates(const nreQuad& quad, const SPoint (&expected)[4])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.v[i].tx, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].ty, expected[i].y) << "corner " << i;
    }
}

// A non-null shader handle value; the tests only compare it and look it up in the register.
IShaderHandle* FakeShader()
{
    return reinterpret_cast<IShaderHandle*>(uintptr_t{0x40});
}

class SpriteTest : public ::testing::Test {
protected:
    CTempFolder folder;
    // Built from folder's path, so folder is declared first.
    CQuadRecordingPlatform platform{folder.Path()};
    CQuadRecordingNRE& nre = platform.Instance();
};

TEST_F(SpriteTest, NewSpriteOnNullTextureSelectsItsRectangleInPixels)
{
    nreSprite sprite(nullptr, 2, 3, 10, 20);
    const nreQuad& quad = sprite.GetQuad();
    // On a null texture the coordinates are the pixel rectangle: x from 2 to 2 + 10, y from 3 to 3
    // + 20.
    ExpectTextureCoordinates(quad, {{2, 3}, {12, 3}, {12, 23}, {2, 23}});
    for (const nreVertex& v : quad.v) {
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
    }
    EXPECT_EQ(quad.blend, NRE_BLEND_ALPHA);
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_EQ(sprite.GetHotX(), 0.0f);
    EXPECT_EQ(sprite.GetWidth(), 10.0f);
    EXPECT_EQ(sprite.GetHeight(), 20.0f);
}

TEST_F(SpriteTest, TextureCoordinatesAreOverTheSurfaceSizeNotTheImageSize)
{
    // Surface 128 x 64, image 100 x 50: 32 / 128 and 16 / 64 give 0.25, and 96 / 128 and 48 / 64
    // give 0.75.
    const nreTexture tex = nre.AddTexture(128, 64, 100, 50);
    nreSprite sprite(tex, 32, 16, 64, 32);
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});
    EXPECT_EQ(sprite.GetTexture(), tex);
}

TEST_F(SpriteTest, NewTextureKeepsTheSamePixelsSelected)
{
    const nreTexture tex = nre.AddTexture(128, 64);
    nreSprite sprite(tex, 32, 16, 64, 32);
    sprite.SetTexture(nre.AddTexture(128, 64));
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});

    // A surface twice as wide halves the u values: 32 / 256 = 0.125 and 96 / 256 = 0.375.
    sprite.SetTexture(nre.AddTexture(256, 64));
    ExpectTextureCoordinates(sprite.GetQuad(),
                             {{0.125f, 0.25f}, {0.375f, 0.25f}, {0.375f, 0.75f}, {0.125f, 0.75f}});

    // The device cannot describe the surface: counted as 1 x 1, never a division by zero.
    sprite.SetTexture(nre.AddTexture(0, 0));
    // Dividing by 1 leaves the pixel values, 32 to 96 and 16 to 48.
    ExpectTextureCoordinates(sprite.GetQuad(), {{32, 16}, {96, 16}, {96, 48}, {32, 48}});
}

TEST_F(SpriteTest, FlipsSwapTextureCoordinatesOfOppositeCornersAndRepeatingChangesNothing)
{
    struct Case {
        bool flipX;
        bool flipY;
        SPoint corners[4];
    };
    // flipX swaps the left and right coordinates, flipY the top and bottom ones, and both together
    // swap each corner with its opposite.
    const Case cases[] = {
        {false, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {true, false, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
        {false, true, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {true, true, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip x " << c.flipX << ", flip y " << c.flipY);
        nreSprite sprite(nullptr, 0, 0, 1, 1);
        sprite.SetFlip(c.flipX, c.flipY, false);
        ExpectTextureCoordinates(sprite.GetQuad(), c.corners);
        // A second identical call keeps the same state rather than toggling back.
        sprite.SetFlip(c.flipX, c.flipY, false);
        ExpectTextureCoordinates(sprite.GetQuad(), c.corners);

        // A new rectangle keeps the flips.
        sprite.SetTextureRect(0, 0, 1, 1);
        ExpectTextureCoordinates(sprite.GetQuad(), c.corners);
    }
}

TEST_F(SpriteTest, FlippedHotSpotIsMirroredOnlyFromTheFlipStateBeforeTheCall)
{
    nreSprite sprite(nullptr, 0, 0, 64, 32);
    sprite.SetHotSpot(10, 4);
    // The hot x stays 10, since the sprite was not flipped before this call.
    sprite.SetFlip(true, false, true);
    EXPECT_EQ(sprite.GetHotX(), 10.0f);
    sprite.SetFlip(false, false, false);
    // This call starts from x flipped and mirrors the hot x to 64 - 10 = 54, even though its own
    // last argument is false.
    EXPECT_EQ(sprite.GetHotX(), 54.0f);
    EXPECT_EQ(sprite.GetHotY(), 4.0f);
}

TEST_F(SpriteTest, RenderExPlacesCornersAroundTheHotSpotScaledAndTurned)
{
    struct Case {
        const char* name;
        float rotation;
        float hscale;
        float vscale;
        SPoint corners[4];
    };
    // A 64 x 32 sprite with its hot spot at (16, 8), drawn at (100, 200).
    const Case cases[] = {
        {"plain", 0, 1, 0, {{84, 192}, {148, 192}, {148, 224}, {84, 224}}},
        {"vscale 0 takes hscale", 0, 2, 0, {{68, 184}, {196, 184}, {196, 248}, {68, 248}}},
        {"separate scales", 0, 0.5f, 3, {{92, 176}, {124, 176}, {124, 272}, {92, 272}}},
        {"quarter turn clockwise",
         std::numbers::pi_v<float> / 2,
         2,
         0,
         {{116, 168}, {116, 296}, {52, 296}, {52, 168}}},
        {"half turn", std::numbers::pi_v<float>, 1, 0, {{116, 208}, {52, 208}, {52, 176}, {116, 176}}},
    };
    // Corner 0 is the draw point minus the scaled hot spot: plain gives 100 - 16 = 84 and 200 - 8
    // = 192. With vscale 0 taking hscale 2, it is 68 and 184, and the far corner is 68 + 128 =
    // 196. A quarter turn clockwise maps the offset (-32, -16) to (16, -32), giving (116, 168).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nreSprite sprite(nullptr, 0, 0, 64, 32);
        sprite.SetHotSpot(16, 8);
        nre.quads.clear();
        sprite.RenderEx(100, 200, c.rotation, c.hscale, c.vscale);
        ASSERT_EQ(nre.quads.size(), 1u);
        ExpectPositions(nre.quads[0], c.corners);
        // The sprite keeps where it was drawn.
        ExpectPositions(sprite.GetQuad(), c.corners);
    }
}

TEST_F(SpriteTest, SubmittedQuadCarriesTextureShaderBlendColoursAndDepths)
{
    const nreTexture tex = nre.AddTexture(64, 64);
    nreSprite sprite(tex, 0, 0, 64, 64);
    sprite.SetShader(FakeShader());
    sprite.SetBlendMode(NRE_BLEND_ADD_COLOR);
    sprite.SetColor(0x80102030);
    sprite.SetZ(0.25f);
    // A corner index sets that corner's depth only, so corner 2 alone differs.
    sprite.SetZ(0.75f, 2);
    sprite.RenderEx(0, 0, 0);
    ASSERT_EQ(nre.quads.size(), 1u);
    const nreQuad& quad = nre.quads[0];
    EXPECT_EQ(quad.tex, tex);
    EXPECT_EQ(quad.shader, FakeShader());
    EXPECT_EQ(quad.blend, NRE_BLEND_ADD_COLOR);
    const float depths[4] = {0.25f, 0.25f, 0.75f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.v[i].col, 0x80102030u);
        EXPECT_EQ(sprite.GetColor(i), 0x80102030u);
        EXPECT_EQ(quad.v[i].z, depths[i]);
    }
}

TEST_F(SpriteTest, CornerIndexOutsideTheQuadIsReportedAndChangesNothing)
{
    CLogCapture log;
    nreSprite sprite(nullptr, 0, 0, 8, 8);
    sprite.SetColor(0xFF00FF00);
    for (int index : {-1, 4, 1000}) {
        // An out-of-range corner reads as 0.
        EXPECT_EQ(sprite.GetColor(index), 0u) << index;
    }
    // Out-of-range writes change no depth; every corner stays at the default 0.5.
    sprite.SetZ(0.1f, 4);
    sprite.SetZ(0.1f, -2);
    for (const nreVertex& v : sprite.GetQuad().v)
        EXPECT_EQ(v.z, 0.5f);
    EXPECT_TRUE(log.Contains("src\\helpers\\nreSprite("));
    EXPECT_TRUE(log.Contains("Assertion failed: (index >= 0 && index < CornerCount)"));
}

TEST_F(SpriteTest, BoundingBoxesFollowTheHotSpotScaleAndTurn)
{
    nreSprite sprite(nullptr, 0, 0, 64, 32);
    sprite.SetHotSpot(16, 8);
    nreRect box;
    sprite.GetBoundingBox(100, 200, box);
    // The plain box is the drawn rectangle at (100, 200), from 84, 192 to 148, 224.
    EXPECT_FALSE(box.IsClean());
    EXPECT_EQ(box.x1, 84.0f);
    EXPECT_EQ(box.y1, 192.0f);
    EXPECT_EQ(box.x2, 148.0f);
    EXPECT_EQ(box.y2, 224.0f);

    // Here a vscale of 0 is taken as it is: the box has no height.
    sprite.GetTransformedBoundingBox(100, 200, 0, 2, 0, box);
    EXPECT_EQ(box.Width(), 128.0f);
    EXPECT_EQ(box.Height(), 0.0f);

    // A quarter turn at scale 2 stands the 128 x 64 rectangle upright, 64 wide and 128 high.
    sprite.GetTransformedBoundingBox(100, 200, std::numbers::pi_v<float> / 2, 2, 2, box);
    EXPECT_NEAR(box.x1, 52, kTolerance);
    EXPECT_NEAR(box.y1, 168, kTolerance);
    EXPECT_NEAR(box.x2, 116, kTolerance);
    EXPECT_NEAR(box.y2, 296, kTolerance);
}

TEST_F(SpriteTest, StretchedAndCornerDrawingIgnoreTheHotSpot)
{
    nreSprite sprite(nullptr, 0, 0, 64, 32);
    sprite.SetHotSpot(16, 8);
    // A stretched draw fills the given rectangle; a corner draw takes one x, y pair per corner in
    // corner order.
    sprite.RenderStretched(10, 20, 30, 60);
    sprite.RenderToCorners(1, 2, 3, 4, 5, 6, 7, 8);
    ASSERT_EQ(nre.quads.size(), 2u);
    ExpectPositions(nre.quads[0], {{10, 20}, {30, 20}, {30, 60}, {10, 60}});
    ExpectPositions(nre.quads[1], {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    ExpectPositions(sprite.GetQuad(), {{1, 2}, {3, 4}, {5, 6}, {7, 8}});

    nreQuad local;
    // The local quad spans 0 to width and 0 to height, with neither the hot spot nor the last draw
    // applied.
    sprite.GetLocalQuad(local);
    ExpectPositions(local, {{0, 0}, {64, 0}, {64, 32}, {0, 32}});
}

TEST_F(SpriteTest, ShaderRegisterHoldsExactlyTheLiveSpritesThatCarryAShader)
{
    {
        nreSprite sprite(nullptr, 0, 0, 8, 8);
        sprite.SetShader(FakeShader());
        // Setting a shader registers the sprite's quad by its address.
        EXPECT_EQ(nre.registeredQuads.count(const_cast<nreQuad*>(&sprite.GetQuad())), 1u);
        {
            const nreSprite copy(sprite);
            EXPECT_EQ(copy.GetQuad().shader, FakeShader());
            // The copy registers its own quad, so the register holds two.
            EXPECT_EQ(nre.registeredQuads.count(const_cast<nreQuad*>(&copy.GetQuad())), 1u);
            EXPECT_EQ(nre.registeredQuads.size(), 2u);
        }
        // Destroying the copy removes its quad.
        EXPECT_EQ(nre.registeredQuads.size(), 1u);
        sprite.SetShader(nullptr);
        EXPECT_TRUE(nre.registeredQuads.empty());
        // Left set, so the sprite's destruction must be what unregisters it.
        sprite.SetShader(FakeShader());
    }
    EXPECT_TRUE(nre.registeredQuads.empty());

    // Freeing the shaders clears every registered quad; the sprite then draws with the default.
    nreSprite sprite(nullptr, 0, 0, 8, 8);
    sprite.SetShader(FakeShader());
    // Resetting clears the shader of every registered quad.
    nre.Shader_ResetRegisteredQuads();
    EXPECT_EQ(sprite.GetQuad().shader, nullptr);
}

TEST_F(SpriteTest, EverySpriteAndCopyHoldsItsOwnPlatformReference)
{
    const int before = NRE_GetReferenceCount();
    {
        nreSprite sprite(nullptr, 0, 0, 8, 8);
        // Construction takes one platform reference and copy construction another; each destructor
        // gives one back.
        EXPECT_EQ(NRE_GetReferenceCount(), before + 1);
        const nreSprite copy(sprite);
        EXPECT_EQ(NRE_GetReferenceCount(), before + 2);
    }
    EXPECT_EQ(NRE_GetReferenceCount(), before);
}

TEST(SpriteWithoutPlatform, MeasuresAndDrawsNothingWithoutCrashing)
{
    CLogCapture log;
    // With no factory there is no platform; the previous factory is restored afterwards so later
    // tests still get theirs.
    const NRE_ImplFactory previous = NRE_SetImplFactory(nullptr);
    {
        // An arbitrary texture handle; with no platform to report its surface, the coordinates
        // stay in pixels.
        nreSprite sprite(reinterpret_cast<nreTexture>(uintptr_t{16}), 0, 0, 8, 8);
        sprite.SetShader(FakeShader());
        sprite.RenderEx(1, 2, 0.5f);
        EXPECT_EQ(sprite.GetWidth(), 8.0f);
        ExpectTextureCoordinates(sprite.GetQuad(), {{0, 0}, {8, 0}, {8, 8}, {0, 8}});
    }
    NRE_SetImplFactory(previous);
    EXPECT_TRUE(log.Contains("no platform implementation"));
}

// A sprite whose texture arrives late: the override must run before anything measures or draws.
class CLateSprite : public nreSprite {
public:
    // Starts as a 1 x 1 rectangle, so a 40 x 30 result can only come from the override.
    CLateSprite() : nreSprite(nullptr, 0, 0, 1, 1) {}
    void EnsureTextureLoaded() override
    {
        // Counts every call, including those made after loading.
        ++calls;
        if (!loaded) {
            loaded = true;
            SetTextureRect(0, 0, 40, 30);
        }
    }
    int calls = 0;
    bool loaded = false;
};

TEST_F(SpriteTest, MeasuringAndDrawingMakeTheTextureAvailableFirst)
{
    CLateSprite sprite;
    // GetWidth runs the override first, so it already sees 40.
    EXPECT_EQ(sprite.GetWidth(), 40.0f);
    CLateSprite drawn;
    drawn.RenderEx(0, 0, 0);
    ASSERT_EQ(nre.quads.size(), 1u);
    // The hot spot is at 0, so the drawn quad spans the loaded 40 x 30 rectangle from (0, 0).
    ExpectPositions(nre.quads[0], {{0, 0}, {40, 0}, {40, 30}, {0, 30}});

    CLateSprite setOnly;
    setOnly.SetHotSpot(1, 1);
    setOnly.SetColor(0);
    // These setters alone do not call the override.
    EXPECT_EQ(setOnly.calls, 0);
}

} // namespace
