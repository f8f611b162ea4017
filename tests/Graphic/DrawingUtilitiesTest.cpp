#include "Graphic/DrawingUtilities.h"

#include "Strings/StringUtils.h"
#include "core/IShaderHandle.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace ZAV {
namespace {

using Test::CLogCapture;
using Test::CQuadRecordingPlatform;
using Test::CTempFolder;

void ExpectRect(const nreRect& r, float x1, float y1, float x2, float y2)
{
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
    EXPECT_FALSE(r.IsClean());
}

TEST(DrawingUtilities, OffsetAndDeflateOrderTheCornersFirst)
{
    CLogCapture log;
    ExpectRect(OffsetRect(nreRect(50, 40, 10, 20), 5, 5), 15, 25, 55, 45);
    ExpectRect(DeflateRect(nreRect(0, 0, 10, 10), 6, 0), 6, 0, 4, 10);
    ExpectRect(DeflateRect(nreRect(10, 10, 0, 0), 1, 2), 1, 2, 9, 8);
    EXPECT_FALSE(log.Contains("Assertion failed"));
    OffsetRect(nreRect(), 1, 1);
    EXPECT_TRUE(log.Contains("Assertion failed: (!rect.IsClean())"));
}

TEST(DrawingUtilities, FilledRectIsOneUntexturedAddingQuadOverTheOrderedCorners)
{
    CTempFolder folder;
    CQuadRecordingPlatform platform(folder.Path());
    DrawFilledRect(nreRect(30, 40, 10, 20), 0x80FF0000u);
    DrawLine(1, 2, 3, 4, 0xFFFFFFFFu, 2);
    const auto& quads = platform.Instance().quads;
    ASSERT_EQ(quads.size(), 1u);
    const nreQuad& q = quads[0];
    const float xs[4] = {10, 30, 30, 10};
    const float ys[4] = {20, 20, 40, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].x, xs[i]);
        EXPECT_EQ(q.v[i].y, ys[i]);
        EXPECT_EQ(q.v[i].col, 0x80FF0000u);
        EXPECT_EQ(q.v[i].z, 0.0f);
    }
    EXPECT_EQ(q.tex, nullptr);
    EXPECT_EQ(q.blend, 3);
    const auto& lines = platform.Instance().lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].z, 0.5f);
    EXPECT_EQ(lines[0].x2, 3.0f);
}

TEST(DrawingUtilities, SetQuadRectMovesOnlyTheCorners)
{
    nreQuad quad;
    quad.v[2].col = 0x12345678u;
    quad.v[1].tx = 0.5f;
    SetQuadRect(quad, nreRect(1, 2, 3, 4));
    EXPECT_EQ(quad.v[2].x, 3.0f);
    EXPECT_EQ(quad.v[2].y, 4.0f);
    EXPECT_EQ(quad.v[2].col, 0x12345678u);
    EXPECT_EQ(quad.v[1].tx, 0.5f);
    EXPECT_EQ(quad.blend, NRE_BLEND_DEFAULT);
}

// An opacity a script made anything still gives a byte of alpha: below 0 and NaN none, beyond 1
// the whole alpha.
TEST(DrawingUtilities, ScaleAlphaTruncatesTheAlphaAndKeepsTheColour)
{
    struct SCase {
        uint32_t colour;
        float factor;
        uint32_t scaled;
    };
    const SCase cases[] = {
        {0xFF102030u, 0.5f, 0x7F102030u},
        {0x80FFFFFFu, 1.0f, 0x80FFFFFFu},
        {0xFF102030u, 0.0f, 0x00102030u},
        {0x80102030u, 1.5f, 0xC0102030u},
        {0x80102030u, 1e30f, 0xFF102030u},
        {0x80102030u, -1.0f, 0x00102030u},
        {0x80102030u, std::numeric_limits<float>::quiet_NaN(), 0x00102030u},
        {0x80102030u, std::numeric_limits<float>::infinity(), 0xFF102030u},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ScaleAlpha(c.colour, c.factor), c.scaled) << c.factor;
}

// The fill shows its own colour on screen: an untextured quad with the adding bit is not black.
TEST(DrawingUtilitiesGL, AFilledRectShowsItsColourOnScreen)
{
    ZAV::Test::CGLPlatformRig rig(64, 64);
    SKIP_WITHOUT_GL_PLATFORM(rig);
    rig.Frame(0xFF000000u, [] { DrawFilledRect(nreRect(40, 40, 8, 8), 0xFF20C040u); });
    EXPECT_EQ(rig.Pixel(20, 20), 0xFF20C040u);
    EXPECT_EQ(rig.Pixel(7, 20), 0xFF000000u);
    EXPECT_EQ(rig.Pixel(40, 20), 0xFF000000u);
}

// A game's default shader (its vertex and pixel stages, the pixel one adding the texture to the
// vertex colour under the add bit of the blend) draws every quad without a shader of its own: the
// fill still shows its colour at its alpha, as text backgrounds and the console's panel need.
TEST(DrawingUtilitiesGL, AFilledRectShowsItsColourUnderAGamesDefaultShader)
{
    ZAV::Test::CGLPlatformRig rig(64, 64);
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTempFolder folder;
    folder.Write("default/vertex.hlsl", R"(
float4x4 modelview;
float4x4 projection;
struct VS_OUTPUT
{
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};
VS_OUTPUT main(float4 position : POSITION, float4 colour : COLOR0, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.position = mul(mul(position, modelview), projection);
    o.colour = colour;
    o.uv = uv;
    return o;
}
)");
    folder.Write("default/fragment.hlsl", R"(
sampler2D image : register(s0);
int color_is_add;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 t = tex2D(image, uv);
    float3 rgb = color_is_add != 0 ? min(t.rgb + colour.rgb, 1.0) : t.rgb * colour.rgb;
    return float4(rgb, t.a * colour.a);
}
)");
    IShaderHandle* shader = rig.Nre().Shader_Load(ToWideString((folder / "default/vertex").string()),
                                                  ToWideString((folder / "default/fragment").string()));
    ASSERT_NE(shader, nullptr);
    rig.Nre().Shader_SetDefault(shader);
    // Opaque, and half transparent over black.
    rig.Frame(0xFF000000u, [] {
        DrawFilledRect(nreRect(8, 8, 40, 40), 0xFF20C040u);
        DrawFilledRect(nreRect(40, 8, 56, 40), 0x80FF0000u);
    });
    EXPECT_EQ(rig.Pixel(20, 20), 0xFF20C040u);
    EXPECT_EQ(rig.Pixel(48, 20) & 0xFFFFFF00u, 0xFF800000u);
    EXPECT_EQ(rig.Pixel(20, 50), 0xFF000000u);
}

} // namespace
} // namespace ZAV
