#include "core/IShaderHandle.h"
#include "core/nrePackWriter.h"
#include "Strings/StringUtils.h"
#include "support/GLPlatformRig.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace ZAV::Test;

constexpr int Width = 64;
constexpr int Height = 48;
constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0xFF000000;
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;

// The tint of the issue: texture times vertex colour, its colour scaled by a float uniform.
constexpr const char* TintPixel = R"(
sampler2D image : register(s0);
float tint;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 c = tex2D(image, uv) * colour;
    return float4(c.rgb * tint, c.a);
}
)";

constexpr const char* PlainPixel = R"(
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(image, uv) * colour;
}
)";

// The engine's matrices as Direct3D 9 vertex shaders use them, with a matrix of the shader's own
// applied first.
std::string OffsetVertex(const std::string& declaration, const std::string& transform)
{
    return declaration + R"(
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
    o.position = mul(mul()" +
           transform + R"(, modelview), projection);
    o.colour = colour;
    o.uv = uv;
    return o;
}
)";
}

const std::string DefaultOffsetVertex = OffsetVertex("float4x4 offset;", "mul(position, offset)");

// Row-vector translation, stored row by row as D3DX keeps matrices.
std::array<float, 16> Translation(float x, float y)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
}

std::array<float, 16> Transposed(const std::array<float, 16>& m)
{
    std::array<float, 16> t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c * 4 + r] = m[r * 4 + c];
    return t;
}

std::wstring Wide(const boost::filesystem::path& path)
{
    return ZAV::ToWideString(path.string());
}

class nreGLShaders : public ::testing::Test {
protected:
    // A shader folder with the given files ("" leaves a file out).
    ZAV::IShaderHandle* Load(const std::string& name, const std::string& vertex, const std::string& pixel)
    {
        if (!vertex.empty())
            folder_.Write(name + "/vertex.hlsl", vertex);
        if (!pixel.empty())
            folder_.Write(name + "/fragment.hlsl", pixel);
        return rig_.Nre().Shader_Load(Wide(folder_ / (name + "/vertex")), Wide(folder_ / (name + "/fragment")));
    }

    void Draw(const nreQuad& quad) { rig_.Nre().Gfx_RenderQuad(&quad); }

    nreQuad WhiteQuad(float x1, float y1, float x2, float y2, ZAV::IShaderHandle* shader = nullptr,
                      uint32_t colour = White, int blend = NRE_BLEND_DEFAULT)
    {
        nreQuad q = RigQuad(x1, y1, x2, y2, colour, white_, blend);
        q.shader = shader;
        return q;
    }

    // A shader moving its quads 20 pixels right, then a pixel-only tint (1.0) drawn after it,
    // which borrows its vertex stage.
    struct Borrowing {
        ZAV::IShaderHandle* offset;
        ZAV::IShaderHandle* tint;
    };
    Borrowing DrawTintAfterOffset()
    {
        Borrowing b;
        b.offset = Load("offset", DefaultOffsetVertex, PlainPixel);
        const std::array<float, 16> move = Translation(20, 0);
        rig_.Nre().Shader_SetUniformMatrix(b.offset, "offset", move.data());
        b.tint = Load("tint", "", TintPixel);
        rig_.Nre().Shader_SetUniformFloat(b.tint, "tint", 1.0f);
        rig_.Frame(Blue, [&] {
            Draw(WhiteQuad(0, 0, 10, 10, b.offset, Red));
            Draw(WhiteQuad(0, 20, 10, 30, b.tint, Green));
        });
        return b;
    }

    void SetUp() override
    {
        if (!rig_.Failure().empty())
            return;
        white_ = rig_.SolidTexture(4, 4, White);
    }

    CGLPlatformRig rig_{Width, Height};
    CTempFolder folder_;
    nreTexture white_ = nullptr;
};

#define SKIP_WITHOUT_GL() SKIP_WITHOUT_GL_PLATFORM(rig_)

TEST_F(nreGLShaders, TintedQuadFollowsItsFloatUniform)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* tint = Load("tint", "", TintPixel);
    ASSERT_NE(tint, nullptr);
    struct Case {
        float tint;
        uint32_t expected;
    };
    for (const Case c : {Case{1.0f, White}, Case{0.0f, Black}, Case{0.5f, 0xFF808080}}) {
        rig_.Nre().Shader_SetUniformFloat(tint, "tint", c.tint);
        rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10, tint)); });
        EXPECT_EQ(rig_.Pixel(5, 5), c.expected) << c.tint;
        EXPECT_EQ(rig_.Pixel(12, 5), Blue);
    }
    rig_.Nre().Shader_Free(tint);
}

// Direct3D keeps matrices row by row for row vectors; HLSL may declare them in either packing,
// and a shader may multiply from either side with the matrix transposed to suit.
TEST_F(nreGLShaders, MatrixUniformMovesTheQuadAsOnDirect3D)
{
    SKIP_WITHOUT_GL();
    struct Case {
        const char* name;
        std::string vertex;
        bool transposed;
    };
    const Case cases[] = {
        {"default packing", DefaultOffsetVertex, false},
        {"row_major", OffsetVertex("row_major float4x4 offset;", "mul(position, offset)"), false},
        {"column_major", OffsetVertex("column_major float4x4 offset;", "mul(position, offset)"), false},
        {"column vector", OffsetVertex("float4x4 offset;", "mul(offset, position)"), true},
        {"pack_matrix pragma",
         OffsetVertex("#pragma pack_matrix(row_major)\nfloat4x4 offset;", "mul(position, offset)"), false},
    };
    int index = 0;
    for (const Case& c : cases) {
        ZAV::IShaderHandle* shader = Load("offset" + std::to_string(index++), c.vertex, PlainPixel);
        const std::array<float, 16> move = Translation(7, 5);
        rig_.Nre().Shader_SetUniformMatrix(shader, "offset", (c.transposed ? Transposed(move) : move).data());
        rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10, shader, Red)); });
        EXPECT_EQ(rig_.Pixel(6, 5), Blue) << c.name;
        EXPECT_EQ(rig_.Pixel(7, 5), Red) << c.name;
        EXPECT_EQ(rig_.Pixel(16, 14), Red) << c.name;
        EXPECT_EQ(rig_.Pixel(17, 14), Blue) << c.name;
        EXPECT_EQ(rig_.Pixel(7, 4), Blue) << c.name;
        EXPECT_EQ(rig_.Pixel(7, 15), Blue) << c.name;
        rig_.Nre().Shader_Free(shader);
    }
}

TEST_F(nreGLShaders, PixelOnlyShaderDrawsThroughTheBuiltInVertexStage)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* tint = Load("tint", "", TintPixel);
    rig_.Nre().Shader_SetUniformFloat(tint, "tint", 0.5f);
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(10, 20, 30, 40, tint, Red)); });
    EXPECT_EQ(rig_.Pixel(10, 20), 0xFF800000u);
    EXPECT_EQ(rig_.Pixel(29, 39), 0xFF800000u);
    EXPECT_EQ(rig_.Pixel(30, 39), Blue);
    EXPECT_EQ(rig_.Pixel(9, 20), Blue);
}

TEST_F(nreGLShaders, VertexOnlyShaderDrawsThroughTheBuiltInPixelStage)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* offset = Load("offset", DefaultOffsetVertex, "");
    const std::array<float, 16> move = Translation(10, 0);
    rig_.Nre().Shader_SetUniformMatrix(offset, "offset", move.data());
    nreTexture green = rig_.SolidTexture(4, 4, Green);
    rig_.Frame(Blue, [&] {
        nreQuad textured = RigQuad(0, 0, 10, 10, White, green);
        textured.shader = offset;
        Draw(textured);
        nreQuad untextured = RigQuad(0, 20, 10, 30, Red);
        untextured.shader = offset;
        Draw(untextured);
    });
    EXPECT_EQ(rig_.Pixel(5, 5), Blue);
    EXPECT_EQ(rig_.Pixel(15, 5), Green);
    EXPECT_EQ(rig_.Pixel(15, 25), Red);
}

// As on Direct3D 9, a stage the shader lacks stays as the device had it.
TEST_F(nreGLShaders, PixelOnlyShaderKeepsTheVertexStageMadeCurrentBeforeIt)
{
    SKIP_WITHOUT_GL();
    DrawTintAfterOffset();
    EXPECT_EQ(rig_.Pixel(25, 5), Red);
    EXPECT_EQ(rig_.Pixel(25, 25), Green);
    EXPECT_EQ(rig_.Pixel(5, 25), Blue);
}

// Direct3D matched the stages by register and let each side declare its own width; a value the
// vertex stage does not write reads as (0, 0, 0, 1).
TEST_F(nreGLShaders, StagesMatchBySemanticWhateverWidthEachSideDeclares)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shader = Load("widths", R"(
float4x4 modelview;
float4x4 projection;
void main(float4 position : POSITION, out float4 oPosition : POSITION, out float4 oUv : TEXCOORD0)
{
    oPosition = mul(mul(position, modelview), projection);
    oUv = float4(1, 0, 0, 0);
}
)",
                                      R"(
float4 main(float4 unwritten : TEXCOORD3, float2 uv : TEXCOORD0) : COLOR
{
    return float4(unwritten.w, unwritten.x, uv.x, 1);
}
)");
    rig_.Frame(Black, [&] { Draw(WhiteQuad(0, 0, 10, 10, shader)); });
    EXPECT_EQ(rig_.Pixel(5, 5), 0xFFFF00FFu);
}

TEST_F(nreGLShaders, UniformValuesConvertToTheTypeTheShaderDeclares)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shader = Load("convert", "", R"(
int mode;
float level;
float4 main() : COLOR
{
    return float4(mode == 2 ? 1 : 0, level, 0, 1);
}
)");
    rig_.Nre().Shader_SetUniformFloat(shader, "mode", 2.0f);
    rig_.Nre().Shader_SetUniformInt(shader, "level", 1);
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10, shader)); });
    EXPECT_EQ(rig_.Pixel(5, 5), 0xFFFFFF00u);
}

TEST_F(nreGLShaders, RegisteredSamplerReadsItsTextureUnit)
{
    SKIP_WITHOUT_GL();
    // The quad's texture is on unit 0; nothing is bound to unit 1, which reads black.
    ZAV::IShaderHandle* shader = Load("samplers", "", R"(
sampler2D other;
sampler2D image : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(image, uv).rgb - tex2D(other, uv).rgb, 1);
}
)");
    nreTexture green = rig_.SolidTexture(4, 4, Green);
    rig_.Frame(Blue, [&] {
        nreQuad q = RigQuad(0, 0, 10, 10, White, green);
        q.shader = shader;
        Draw(q);
    });
    EXPECT_EQ(rig_.Pixel(5, 5), Green);
}

// A game's pixel shader that multiplies the texture by the vertex colour shows an untextured
// quad (a console panel, a text background) in its vertex colour, as the built-in drawing does.
TEST_F(nreGLShaders, AnUntexturedQuadShowsItsVertexColourThroughAGamesShader)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shader = Load("plain", "", PlainPixel);
    rig_.Frame(Blue, [&] {
        nreQuad q = RigQuad(0, 0, 10, 10, Green, nullptr);
        q.shader = shader;
        Draw(q);
    });
    EXPECT_EQ(rig_.Pixel(5, 5), Green);
}

// A game's shader that adds the texture to the vertex colour under the blend's add bit (as a
// game's default shader does for every quad) shows an untextured quad in its vertex colour under
// both blends: a filled rectangle (text backgrounds, the console's panel) is drawn with the add
// bit, and a white texel added to any colour washes it out to white.
TEST_F(nreGLShaders, AnUntexturedQuadShowsItsVertexColourUnderBothBlendsOfAGamesShader)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shader = Load("adding", "", R"(
sampler2D image : register(s0);
int color_is_add;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 t = tex2D(image, uv);
    float3 rgb = color_is_add != 0 ? min(t.rgb + colour.rgb, 1.0) : t.rgb * colour.rgb;
    return float4(rgb, t.a * colour.a);
}
)");
    constexpr uint32_t DarkViolet = 0xFF140C28u;
    struct Case {
        int blend;
        float x;
    };
    const Case cases[] = {{NRE_BLEND_ALPHA | NRE_BLEND_ADD_COLOR, 0},
                          {NRE_BLEND_ALPHA, 10},
                          {NRE_BLEND_ADD_COLOR, 20}};
    rig_.Frame(Black, [&] {
        for (const Case& c : cases) {
            nreQuad q = RigQuad(c.x, 0, c.x + 10, 10, DarkViolet, nullptr, c.blend);
            q.shader = shader;
            Draw(q);
            // A textured quad between them: the untextured ones must not keep its texture.
            Draw(WhiteQuad(c.x, 20, c.x + 10, 30, shader, Red, c.blend));
        }
    });
    for (const Case& c : cases)
        EXPECT_EQ(rig_.Pixel(static_cast<int>(c.x) + 5, 5), DarkViolet) << "blend " << c.blend;
    EXPECT_EQ(rig_.Pixel(5, 25), White) << "the added white texture";
    EXPECT_EQ(rig_.Pixel(15, 25), Red) << "the multiplied white texture";
}

// Direct3D 9's pixel position is the pixel's top left corner, counted from the top.
TEST_F(nreGLShaders, PixelPositionIsTheIntegerPixelFromTheTopLeft)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shader = Load("vpos", "", R"(
float4 main(float2 position : VPOS) : COLOR
{
    return float4(position.x / 255.0, position.y / 255.0, 0, 1);
}
)");
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, Width, Height, shader)); });
    EXPECT_EQ(rig_.Pixel(10, 20), 0xFF0A1400u);
    EXPECT_EQ(rig_.Pixel(0, 0), 0xFF000000u);
}

TEST_F(nreGLShaders, ColourAddFollowsTheBlendWhenAShaderBecomesCurrent)
{
    SKIP_WITHOUT_GL();
    const char* reportsAdd = R"(
int color_is_add;
float4 main() : COLOR { return color_is_add != 0 ? float4(0, 1, 0, 1) : float4(1, 0, 0, 1); }
)";
    ZAV::IShaderHandle* first = Load("first", "", reportsAdd);
    ZAV::IShaderHandle* second = Load("second", "", reportsAdd);
    constexpr int AddAndAlpha = NRE_BLEND_ADD_COLOR | NRE_BLEND_ALPHA;
    rig_.Frame(Blue, [&] {
        Draw(WhiteQuad(0, 0, 10, 10, first, White, AddAndAlpha));
        Draw(WhiteQuad(10, 0, 20, 10, second, White, AddAndAlpha));
        Draw(WhiteQuad(20, 0, 30, 10, first, White, NRE_BLEND_ALPHA));
    });
    EXPECT_EQ(rig_.Pixel(5, 5), Green);
    EXPECT_EQ(rig_.Pixel(15, 5), Green);
    EXPECT_EQ(rig_.Pixel(25, 5), Red);
}

TEST_F(nreGLShaders, BrokenFileLogsOneLinePerProfileAndStillGivesAHandle)
{
    SKIP_WITHOUT_GL();
    CLogCapture log;
    ZAV::IShaderHandle* shader =
        Load("broken", "float4 main( : POSITION {", "float4 main() : COLOR { return missing; }");
    ASSERT_NE(shader, nullptr);
    // Compiled where the device is: said by the time a frame has drawn with it.
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10, shader, Red)); });
    EXPECT_EQ(rig_.Pixel(5, 5), Red) << "with no stage of its own, the shader leaves the device as it is";
    const std::string text = log.Text();
    for (const char* profile : {"vs_3_0", "vs_2_a", "vs_2_0"})
        EXPECT_NE(text.find(std::string("vertex: D3DXCompileShader. Profile: ") + profile +
                            ". Reason: 0x80004005. Shader: "),
                  std::string::npos)
            << profile << "\n"
            << text;
    for (const char* profile : {"ps_3_0", "ps_2_b", "ps_2_a", "ps_2_0"})
        EXPECT_NE(text.find(std::string("fragment: D3DXCompileShader. Profile: ") + profile +
                            ". Reason: 0x80004005. Shader: "),
                  std::string::npos)
            << profile << "\n"
            << text;
    EXPECT_NE(text.find("missing"), std::string::npos);
}

TEST_F(nreGLShaders, MissingFilesAreSilent)
{
    SKIP_WITHOUT_GL();
    CLogCapture log;
    ZAV::IShaderHandle* shader =
        rig_.Nre().Shader_Load(Wide(folder_ / "none/vertex"), Wide(folder_ / "none/fragment"));
    EXPECT_NE(shader, nullptr);
    rig_.Frame(Blue, [] {});
    EXPECT_EQ(log.Text().find("D3DXCompileShader"), std::string::npos) << log.Text();
    rig_.Nre().Shader_Free(shader);
}

// Packed content: a UTF-16 shader with a byte-order mark that includes a UTF-8 header (with its
// own mark) lying beside it in the pack, found by a path in another letter case.
TEST_F(nreGLShaders, PackedUtf16ShaderIncludesTheHeaderBesideIt)
{
    SKIP_WITHOUT_GL();
    const std::string pixel = "#include \"Common.hlsl\"\r\n"
                              "float4 main(float4 colour : COLOR0) : COLOR { return Swap(colour); }\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : pixel) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    {
        nrePackWriter pack(folder_ / "content.pak", "secret");
        ASSERT_TRUE(pack.Add("Shaders/Swap/fragment.hlsl", utf16));
        ASSERT_TRUE(pack.Add("Shaders/Swap/common.hlsl", "\xEF\xBB\xBF"
                                                         "float4 Swap(float4 c) { return c.bgra; }\n"));
        ASSERT_TRUE(pack.Close());
    }
    ASSERT_TRUE(rig_.Nre().Resource_AttachPack(Wide(folder_ / "content.pak"), "secret"));
    CLogCapture log;
    ZAV::IShaderHandle* shader = rig_.Nre().Shader_Load(L"shaders/swap/vertex", L"shaders/swap/fragment");
    EXPECT_EQ(log.Text().find("D3DXCompileShader"), std::string::npos) << log.Text();
    rig_.Frame(Black, [&] { Draw(WhiteQuad(0, 0, 10, 10, shader, Red)); });
    EXPECT_EQ(rig_.Pixel(5, 5), Blue);
    rig_.Nre().Resource_RemoveAllPacks();
}

TEST_F(nreGLShaders, ResetQuadsDrawWithTheDefaultShader)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* dark = Load("dark", "", TintPixel);
    rig_.Nre().Shader_SetUniformFloat(dark, "tint", 0.0f);
    ZAV::IShaderHandle* plain = Load("plain", "", PlainPixel);
    rig_.Nre().Shader_SetDefault(dark);
    nreQuad quad = WhiteQuad(0, 0, 10, 10, plain);
    rig_.Nre().Shader_RegisterQuad(&quad);
    rig_.Frame(Blue, [&] { Draw(quad); });
    EXPECT_EQ(rig_.Pixel(5, 5), White);
    rig_.Nre().Shader_ResetRegisteredQuads();
    EXPECT_EQ(quad.shader, nullptr);
    rig_.Frame(Blue, [&] { Draw(quad); });
    EXPECT_EQ(rig_.Pixel(5, 5), Black);
}

TEST_F(nreGLShaders, FreeingTheDefaultShaderLeavesTheBuiltInDrawing)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* dark = Load("dark", "", TintPixel);
    rig_.Nre().Shader_SetUniformFloat(dark, "tint", 0.0f);
    rig_.Nre().Shader_SetDefault(dark);
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10)); });
    EXPECT_EQ(rig_.Pixel(5, 5), Black);
    rig_.Nre().Shader_Free(dark);
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 0, 10, 10, nullptr, Red)); });
    EXPECT_EQ(rig_.Pixel(5, 5), Red);
}

TEST_F(nreGLShaders, UniformSetWhileAnotherShaderIsCurrentWaitsForItsShader)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* a = Load("a", "", TintPixel);
    ZAV::IShaderHandle* b = Load("b", "", TintPixel);
    rig_.Nre().Shader_SetUniformFloat(a, "tint", 1.0f);
    rig_.Nre().Shader_SetUniformFloat(b, "tint", 1.0f);
    rig_.Frame(Blue, [&] {
        Draw(WhiteQuad(0, 0, 10, 10, a));
        rig_.Nre().Shader_SetUniformFloat(b, "tint", 0.0f);
        Draw(WhiteQuad(10, 0, 20, 10, a));
        Draw(WhiteQuad(20, 0, 30, 10, b));
    });
    EXPECT_EQ(rig_.Pixel(5, 5), White);
    EXPECT_EQ(rig_.Pixel(15, 5), White);
    EXPECT_EQ(rig_.Pixel(25, 5), Black);
}

// The pixel-only shader runs with the vertex stage of the shader made current before it; freeing
// that shader deletes the GL program they shared. The pixel shader stays current with the
// stand-in vertex stage, and its uniforms keep reaching GL.
TEST_F(nreGLShaders, FreeingTheShaderThatLendsTheVertexStageKeepsThePixelShaderWorking)
{
    SKIP_WITHOUT_GL();
    const auto [offset, tint] = DrawTintAfterOffset();
    ASSERT_EQ(rig_.Pixel(25, 25), Green);

    rig_.Nre().Shader_Free(offset);
    rig_.Nre().Shader_SetUniformFloat(tint, "tint", 0.5f);
    rig_.Frame(Blue, [&] { Draw(WhiteQuad(0, 20, 10, 30, tint, Green)); });
    EXPECT_EQ(rig_.Pixel(5, 25), 0xFF008000u);
    EXPECT_EQ(rig_.Pixel(25, 25), Blue);
    rig_.Nre().Shader_Free(tint);
}

// A device made anew (the window closed and opened again) draws with the default shader as
// before, not with the built-in program the batch would otherwise take for it.
TEST_F(nreGLShaders, TheDefaultShaderIsCurrentAgainAfterTheDeviceIsMadeAnew)
{
    SKIP_WITHOUT_GL();
    ZAV::IShaderHandle* shade = Load("shade", "", R"(
float tint;
float4 main(float4 colour : COLOR0) : COLOR { return float4(colour.rgb * tint, colour.a); }
)");
    rig_.Nre().Shader_SetUniformFloat(shade, "tint", 0.5f);
    rig_.Nre().Shader_SetDefault(shade);
    rig_.Frame(Blue, [&] { Draw(RigQuad(0, 0, 10, 10, White)); });
    ASSERT_EQ(rig_.Pixel(5, 5), 0xFF808080u);

    rig_.Nre().System_Shutdown();
    ASSERT_TRUE(rig_.Nre().System_Initiate());
    rig_.Frame(Blue, [&] { Draw(RigQuad(0, 0, 10, 10, White)); });
    EXPECT_EQ(rig_.Pixel(5, 5), 0xFF808080u);
    rig_.Nre().Shader_Free(shade);
}

// A flat initialiser of a vector array, as the Direct3D 9 compiler took it: the four
// neighbours of each pixel, averaged, over a texture whose left half is red and right half green.
TEST_F(nreGLShaders, FlatArrayInitialiserDrawsAsTheNestedOne)
{
    SKIP_WITHOUT_GL();
    const std::string body = R"(
sampler2D image : register(s0);
float texel;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 sum = 0;
    for (int i = 0; i < 4; i++)
        sum += tex2D(image, uv + offsets[i] * texel);
    return sum / 4;
}
)";
    const std::string flat =
        "static const float2 offsets[4] = {0, -1, -1, 0,\n                                  1, 0, 0, 1};\n" + body;
    const std::string nested = "static const float2 offsets[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};\n" + body;
    int pitch = 0;
    nreTexture halves = rig_.Nre().Texture_Create(8, 8);
    uint32_t* p = rig_.Nre().Texture_Lock(halves, false, 0, 0, 0, 0, &pitch);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p[y * pitch + x] = x < 4 ? Red : Green;
    rig_.Nre().Texture_Unlock(halves);

    std::array<uint32_t, 3> seen[2]{};
    int index = 0;
    for (const std::string& source : {flat, nested}) {
        CLogCapture log;
        ZAV::IShaderHandle* blur = Load("blur" + std::to_string(index), "", source);
        EXPECT_EQ(log.Text().find("D3DXCompileShader"), std::string::npos) << log.Text();
        rig_.Nre().Shader_SetUniformFloat(blur, "texel", 1.0f / 8);
        nreQuad quad = RigQuad(0, 0, 8, 8, White, halves);
        quad.shader = blur;
        rig_.Frame(Blue, [&] { Draw(quad); });
        seen[index] = {rig_.Pixel(1, 4), rig_.Pixel(3, 4), rig_.Pixel(6, 4)};
        rig_.Nre().Shader_Free(blur);
        ++index;
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0][0], Red);         // all four neighbours red
    EXPECT_EQ(seen[0][1], 0xFFBF4000u); // three red, one green
    EXPECT_EQ(seen[0][2], Green);
}

TEST_F(nreGLShaders, AShaderWithoutMainSaysTheEntryPointIsMissing)
{
    SKIP_WITHOUT_GL();
    CLogCapture log;
    ZAV::IShaderHandle* shader =
        Load("nomain", "", "float4 shade(float4 colour : COLOR0) : COLOR { return colour; }\n");
    rig_.Frame(Blue, [] {});
    EXPECT_NE(log.Text().find("fragment: D3DXCompileShader. Profile: ps_3_0. Reason: 0x80004005. Shader: "),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("Entry point not found"), std::string::npos) << log.Text();
    rig_.Nre().Shader_Free(shader);
}

} // namespace
