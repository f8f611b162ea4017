/*
 * Tests GfxRenderer on a GLTestWindow of its own and reads the window's pixels back after each
 * frame. It covers quad coverage, texel mapping, blending, clipping, letterboxing, render targets,
 * screenshots, texture lifetime across threads, scene nesting, address modes, transforms and GL
 * upload failures. Rig wires the window, a batch and a texture lock into one renderer. START_RIG
 * builds it and initialises it before any draw. Frame brackets each draw between BeginScene with
 * no target and EndScene, and only such window frames count as presents.
 */
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "support/DecodedPixels.h"
#include "support/GLPlatformRig.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <epoxy/gl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// ARGB with full alpha, the form window.Pixel returns.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Green = 0xFF00FF00;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t Black = 0xFF000000;

using ZAV::Test::RigQuad;

// A renderer on a test window of its own.
struct Rig {
    GLTestWindow window;
    nreBatch batch;
    std::recursive_mutex textureLock;
    // Declared after window, batch and textureLock, so member initialisation hands the renderer
    // all three already constructed; moving this field above them would not.
    GfxRenderer renderer{window, batch, textureLock};

    Rig(int width, int height) : window(width, height) {}
    bool Start(bool textureFilter = false) { return renderer.Init(textureFilter, 1); }

    // One frame on the window: clear, draw, present.
    template <typename Draw>
    void Frame(uint32_t clear, Draw draw)
    {
        ASSERT_TRUE(renderer.BeginScene(nullptr));
        renderer.Clear(clear, nullptr);
        draw();
        renderer.EndScene();
    }

    // Takes argb row-major with width entries per row; the destination steps by the pitch the lock
    // reports, the source by width.
    nreTexture Texture(int width, int height, const std::vector<uint32_t>& argb)
    {
        nreTexture tex = renderer.Textures().Create(width, height);
        int pitch = 0;
        // false asks for a writable lock, and zero width and height cover the whole surface; the
        // Unlock after a writable lock marks the texture for upload.
        uint32_t* p = renderer.Textures().Lock(tex, false, 0, 0, 0, 0, &pitch);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[y * pitch + x] = argb[y * width + x];
        renderer.Textures().Unlock(tex);
        return tex;
    }
};

// rig lives in the test's own scope until its end, and Init runs only after the GL check, with
// texture filtering off.
#define START_RIG(rig, ...) \
    Rig rig(__VA_ARGS__); \
    SKIP_WITHOUT_GL(rig.window); \
    ASSERT_TRUE(rig.renderer.Init(false, 1))

TEST(GfxRenderer, RedQuadFromOriginLightsExactlyPixelsZeroToNine)
{
    START_RIG(rig, 64, 64);
    // Edges at 0 and 10 cover pixel centres 0.5 to 9.5, so exactly rows and columns 0 to 9 turn
    // red. The bottom-left (0,63) stays blue, which checks that the frame is not flipped.
    rig.Frame(Blue, [&] { rig.batch.RenderQuad(RigQuad(0, 0, 10, 10, Red)); });
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(rig.window.Pixel(x, y), (x < 10 && y < 10) ? Red : Blue) << x << "," << y;
    EXPECT_EQ(rig.window.Pixel(0, 63), Blue);
    EXPECT_EQ(rig.window.presents, 1);
}

TEST(GfxRenderer, TexturedQuadShowsTexelsOneToOneAndFollowsWrites)
{
    START_RIG(rig, 32, 32);
    // Row-major texels: Red, Green on row 0, Blue, white on row 1; the 2 by 2 quad at (4,4) maps
    // one texel to each pixel.
    nreTexture tex = rig.Texture(2, 2, {Red, Green, Blue, 0xFFFFFFFF});
    auto draw = [&] { rig.batch.RenderQuad(RigQuad(4, 4, 6, 6, 0xFFFFFFFF, tex)); };
    rig.Frame(Black, draw);
    EXPECT_EQ(rig.window.Pixel(4, 4), Red);
    EXPECT_EQ(rig.window.Pixel(5, 4), Green);
    EXPECT_EQ(rig.window.Pixel(4, 5), Blue);
    EXPECT_EQ(rig.window.Pixel(5, 5), 0xFFFFFFFFu);

    // Locks texel (1,1) alone for writing; the pointer addresses that texel, and the Unlock makes
    // the next frame upload the change.
    uint32_t* p = rig.renderer.Textures().Lock(tex, false, 1, 1, 1, 1, nullptr);
    ASSERT_NE(p, nullptr);
    *p = 0xFF808080;
    rig.renderer.Textures().Unlock(tex);
    rig.Frame(Black, draw);
    EXPECT_EQ(rig.window.Pixel(5, 5), 0xFF808080u);
}

TEST(GfxRenderer, BlendBitsPickColourOperationAndDestinationFactor)
{
    struct Case {
        const char* name;
        int blend;
        uint32_t vertex;
        uint32_t expected;
    };
    // Texel (100, 100, 100) over a blue background.
    const Case cases[] = {
        {"multiply, alpha blend", 2, 0xFF323232, 0xFF141414},
        {"add, alpha blend", 3, 0xFF323232, 0xFF969696},
        {"multiply, additive", 0, 0xFF323232, 0xFF1414FF},
        {"half alpha blend", 2, 0x80FFFFFF, 0xFF3232B1},
    };
    START_RIG(rig, 16, 16);
    nreTexture tex = rig.Texture(1, 1, {0xFF646464});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.Frame(Blue, [&] { rig.batch.RenderQuad(RigQuad(0, 0, 4, 4, c.vertex, tex, c.blend)); });
        const uint32_t got = rig.window.Pixel(1, 1);
        // Compares blue, green and red within 1 each for rounding; the alpha byte is not checked.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(got >> shift & 0xFF), int(c.expected >> shift & 0xFF), 1) << std::hex << got;
    }
}

TEST(GfxRenderer, ClippingKeepsDrawingInsideTheRectangle)
{
    START_RIG(rig, 64, 64);
    rig.Frame(Blue, [&] {
        // Read as x, y, width, height: columns 10 to 39 and rows 20 to 24, as the check below
        // expects.
        rig.renderer.SetClipping(GfxIntRect{10, 20, 30, 5}, false);
        rig.batch.RenderQuad(RigQuad(0, 0, 64, 64, Green));
        rig.renderer.SetClipping(std::nullopt, false);
        // With clipping off again, the line centred on y 60.5 lights row 60 across the whole
        // width.
        rig.batch.RenderLine(0, 60.5f, 64, 60.5f, Red, NRE_BLEND_DEFAULT, 0.5f);
    });
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 10 && x < 40 && y >= 20 && y < 25;
            const uint32_t expected = y == 60 ? Red : inside ? Green : Blue;
            ASSERT_EQ(rig.window.Pixel(x, y), expected) << x << "," << y;
        }
}

// A rectangle of no width or no height keeps everything from being drawn; only no rectangle at
// all lets the draw reach the whole target.
TEST(GfxRenderer, AClipRectangleOfNoWidthOrHeightDrawsNothing)
{
    START_RIG(rig, 64, 64);
    struct Case {
        const char* label;
        GfxClip clip;
        uint32_t expected;
    };
    // A zero width or height hides the full-screen quad everywhere, including (15,22) inside the
    // rectangle's span.
    const Case cases[] = {
        {"NoWidth", GfxIntRect{10, 20, 0, 5}, Blue},
        {"NoHeight", GfxIntRect{10, 20, 30, 0}, Blue},
        {"NoRectangle", std::nullopt, Green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rig.Frame(Blue, [&] {
            rig.renderer.SetClipping(c.clip, false);
            rig.batch.RenderQuad(RigQuad(0, 0, 64, 64, Green));
        });
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 22}, std::pair{63, 63}})
            EXPECT_EQ(rig.window.Pixel(x, y), c.expected) << x << "," << y;
    }
}

TEST(GfxRenderer, FullScreenLetterboxAt1280x1024)
{
    START_RIG(rig, 1280, 1024);
    GfxScreen& s = rig.window.screen;
    s.windowed = false;
    s.displayWidth = 1280;
    s.displayHeight = 1024;
    s.virtualWidth = 1366;
    s.virtualHeight = 768;
    s.aspectRatioCorrection = true;
    s.aspectRatioDiffers = true;
    s.aspectQuotient = 1.422f;
    s.scaleX = 1280.0f / 1366;
    s.scaleY = 1024.0f / 768;
    rig.Frame(Blue, [&] {
        rig.renderer.SetClipping(std::nullopt, false);
        rig.batch.RenderQuad(RigQuad(0, 0, 1366, 768, Red));
    });
    // A 1280 by 720 viewport from row 151 leaves rows 0 to 150 and 871 to 1023 as bars, so the
    // checks below straddle both edges.
    EXPECT_EQ(rig.renderer.ViewportRect(), (GfxIntRect{0, 151, 1280, 720}));
    for (int x : {0, 640, 1279}) {
        EXPECT_EQ(rig.window.Pixel(x, 150), Blue) << x;
        EXPECT_EQ(rig.window.Pixel(x, 151), Red) << x;
        EXPECT_EQ(rig.window.Pixel(x, 870), Red) << x;
        EXPECT_EQ(rig.window.Pixel(x, 871), Blue) << x;
    }
}

TEST(GfxRenderer, RenderTargetDrawnBackKeepsItsOrientation)
{
    START_RIG(rig, 64, 64);
    nreRenderTarget* target = rig.renderer.TargetCreate(16, 16);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(rig.renderer.BeginScene(target));
    rig.renderer.Clear(Green, nullptr);
    // Red sits at the target's top-left; drawn back at (10,20), it must show at rows 20 and 21,
    // not at the bottom.
    rig.batch.RenderQuad(RigQuad(0, 0, 4, 2, Red));
    rig.renderer.EndScene();
    EXPECT_EQ(rig.window.presents, 0);

    nreTexture tex = rig.renderer.TargetGetTexture(target);
    // A 16 by 16 quad for the 16 by 16 target maps one texel to each pixel.
    rig.Frame(Blue, [&] { rig.batch.RenderQuad(RigQuad(10, 20, 26, 36, 0xFFFFFFFF, tex)); });
    for (int y = 18; y < 38; ++y)
        for (int x = 8; x < 28; ++x) {
            const bool inTarget = x >= 10 && x < 26 && y >= 20 && y < 36;
            const bool inRed = x >= 10 && x < 14 && y >= 20 && y < 22;
            ASSERT_EQ(rig.window.Pixel(x, y), inRed ? Red : inTarget ? Green : Blue) << x << "," << y;
        }
    EXPECT_EQ(rig.renderer.Textures().GetWidth(tex, false), 16);
    rig.renderer.Textures().Free(tex); // not the table's: nothing happens
    EXPECT_TRUE(rig.renderer.Textures().IsLive(tex));
    // Only TargetFree releases the target's texture; after it, IsLive reports the texture gone.
    rig.renderer.TargetFree(target);
    EXPECT_FALSE(rig.renderer.Textures().IsLive(tex));
}

struct ScreenshotFile {
    boost::filesystem::path path =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("shot-%%%%%%.png");
    // The destructor removes the file even when an assertion ends the test early.
    ~ScreenshotFile() { boost::filesystem::remove(path); }
    ImageData Decode() const
    {
        std::ifstream in(path.string(), std::ios::binary);
        // The extra parentheses make this a vector built from the stream's bytes rather than a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return DecodePNG(bytes.data(), bytes.size());
    }
};

void ExpectFileEqualsFrame(const ImageData& image, const GLTestWindow& window)
{
    ASSERT_TRUE(image.IsUsable());
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The alpha byte is forced to FF so that only colour is compared with the opaque
            // window.
            ASSERT_EQ(DecodedPixel(image, x, y) | 0xFF000000u, window.Pixel(x, y)) << x << "," << y;
        }
}

TEST(GfxRenderer, ScreenshotInsideASceneEqualsWhatWasDrawn)
{
    START_RIG(rig, 40, 30);
    ScreenshotFile file;
    rig.Frame(Blue, [&] {
        rig.batch.RenderQuad(RigQuad(3, 5, 20, 9, Red));
        rig.batch.RenderQuad(RigQuad(30, 20, 40, 30, 0xFF123456));
        // Inside a scene the file is written at once, before EndScene.
        rig.renderer.SaveScreenshot(file.path.string());
        ASSERT_TRUE(boost::filesystem::exists(file.path));
    });
    const ImageData image = file.Decode();
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    ExpectFileEqualsFrame(image, rig.window);
}

TEST(GfxRenderer, ScreenshotOutsideASceneIsTakenBeforeTheNextPresent)
{
    START_RIG(rig, 20, 20);
    ScreenshotFile file;
    // Outside a scene nothing is written yet; the request stays pending under this path until the
    // next frame.
    rig.renderer.SaveScreenshot(file.path.string());
    EXPECT_FALSE(boost::filesystem::exists(file.path));
    EXPECT_TRUE(rig.renderer.IsScreenshotPending(file.path.string()));
    rig.Frame(Green, [&] { rig.batch.RenderQuad(RigQuad(0, 0, 5, 5, Red)); });
    EXPECT_FALSE(rig.renderer.IsScreenshotPending(file.path.string()));
    ExpectFileEqualsFrame(file.Decode(), rig.window);
}

TEST(GfxRenderer, FreedTextureNeverDrawsInPlaceOfANewOne)
{
    START_RIG(rig, 16, 16);
    rig.Frame(Black, [&] {
        nreTexture first = rig.Texture(1, 1, {Red});
        rig.batch.RenderQuad(RigQuad(0, 0, 4, 4, 0xFFFFFFFF, first));
        // Freed while its quad is still in the batch; that quad must still draw red, and the new
        // texture's quad green.
        rig.renderer.Textures().Free(first);
        // Often at the very same address as the freed one.
        nreTexture second = rig.Texture(1, 1, {Green});
        rig.batch.RenderQuad(RigQuad(8, 0, 12, 4, 0xFFFFFFFF, second));
    });
    EXPECT_EQ(rig.window.Pixel(1, 1), Red);
    EXPECT_EQ(rig.window.Pixel(9, 1), Green);
}

TEST(GfxRenderer, TextureFreedOnAnotherThreadIsReleasedByTheMainThread)
{
    START_RIG(rig, 16, 16);
    nreTexture tex = rig.Texture(1, 1, {Red});
    rig.Frame(Black, [&] { rig.batch.RenderQuad(RigQuad(0, 0, 4, 4, 0xFFFFFFFF, tex)); });
    // A Free on another thread takes the texture out of the table at once; the release is left to
    // the main thread's next frame.
    std::thread([&] { rig.renderer.Textures().Free(tex); }).join();
    EXPECT_EQ(rig.renderer.Textures().TableSize(), 0u);
    rig.Frame(Black, [&] {});
    EXPECT_EQ(rig.window.Pixel(1, 1), Black);
}

TEST(GfxRenderer, SecondBeginSceneIsRefusedAndKeepsTheOpenScene)
{
    START_RIG(rig, 16, 16);
    ASSERT_TRUE(rig.renderer.BeginScene(nullptr));
    // The refusal leaves the first scene open, so the Clear and EndScene below still reach the
    // window.
    EXPECT_FALSE(rig.renderer.BeginScene(nullptr));
    rig.renderer.Clear(Green, nullptr);
    rig.renderer.EndScene();
    EXPECT_EQ(rig.window.Pixel(0, 0), Green);
}

TEST(GfxRenderer, AddressModesRepeatMirrorOrClampTexturesBeyondTheirEdge)
{
    struct Case {
        int mode;
        uint32_t expected[6];
    };
    const Case cases[] = {
        {1, {Red, Green, Red, Green, Red, Green}},     // wrap
        {2, {Red, Green, Green, Red, Red, Green}},     // mirror
        {3, {Red, Green, Green, Green, Green, Green}}, // clamp
        {5, {Red, Green, Green, Green, Green, Green}}, // mirror once: clamped
    };
    START_RIG(rig, 16, 16);
    nreTexture tex = rig.Texture(2, 1, {Red, Green});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        rig.renderer.SetTextureAddressMode(c.mode);
        nreQuad q = RigQuad(0, 0, 6, 1, 0xFFFFFFFF, tex);
        // Pixel x samples at (x+0.5)/2 texture widths. Pixel 2 at 1.25 wraps to 0.25 (Red) but
        // mirrors to 0.75 (Green). Pixel 3 at 1.75 wraps to Green and mirrors to Red. Clamping
        // keeps everything past 1 on the edge texel, Green.
        q.v[1].tx = q.v[2].tx = 3; // three texture widths across six pixels
        rig.Frame(Black, [&] { rig.batch.RenderQuad(q); });
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(rig.window.Pixel(x, 0), c.expected[x]) << x;
    }
}

TEST(GfxRenderer, TrianglesDrawTheirVertexColourWithoutTexture)
{
    START_RIG(rig, 16, 16);
    nreTriangle t;
    const float xs[3] = {0, 16, 0};
    const float ys[3] = {0, 0, 16};
    for (int i = 0; i < 3; ++i) {
        t.v[i].x = xs[i];
        t.v[i].y = ys[i];
        t.v[i].col = Green;
    }
    rig.Frame(Blue, [&] { rig.batch.RenderTriangle(t); });
    // (1,1) lies inside the triangle; (14,14) has x + y above 16, beyond the diagonal edge.
    EXPECT_EQ(rig.window.Pixel(1, 1), Green);
    EXPECT_EQ(rig.window.Pixel(14, 14), Blue);
}

TEST(GfxRenderer, TransformMovesAndScalesAboutItsPoint)
{
    START_RIG(rig, 64, 64);
    rig.Frame(Blue, [&] {
        // With (10,10) as the pivot, the quad's offsets 0 to 5 double to 0 to 10, then shift 20 in
        // x and 0 in y.
        rig.renderer.SetTransform(10, 10, 20, 0, 0, 2, 2);
        rig.batch.RenderQuad(RigQuad(10, 10, 15, 15, Red)); // becomes (30,10)-(40,20)
        rig.renderer.SetTransform(0, 0, 0, 0, 0, 0, 0);
    });
    EXPECT_EQ(rig.window.Pixel(30, 10), Red);
    EXPECT_EQ(rig.window.Pixel(39, 19), Red);
    EXPECT_EQ(rig.window.Pixel(40, 19), Blue);
    EXPECT_EQ(rig.window.Pixel(12, 12), Blue);
}

// An error some earlier GL call left pending is not the upload's: the texture draws at once.
TEST(GfxRenderer, AStaleGLErrorDoesNotFailTheNextUpload)
{
    START_RIG(rig, 16, 16);
    nreTexture tex = rig.Texture(1, 1, {Green});
    glEnable(0xFFFF); // GL_INVALID_ENUM, left unread
    rig.Frame(Black, [&] { rig.batch.RenderQuad(RigQuad(0, 0, 4, 4, 0xFFFFFFFF, tex)); });
    EXPECT_EQ(rig.window.Pixel(1, 1), Green);
}

// A failed upload leaves the texture to be uploaded again: the next frame shows it, although
// the batch keeps the texture bound across frames.
TEST(GfxRenderer, AFailedUploadIsRetriedOnTheNextDraw)
{
    START_RIG(rig, 16, 16);
    nreTexture tex = rig.Texture(4, 4, std::vector<uint32_t>(16, Green));
    // A bound unpack buffer too small for the pixels makes the upload fail in GL.
    GLuint unpack = 0;
    glGenBuffers(1, &unpack);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpack);
    // 4 bytes against the 64 a 4 by 4 ARGB texture needs.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    std::vector<std::string> lines;
    GfxSetLogObserver([&](std::string_view line) { lines.emplace_back(line); });
    auto draw = [&] { rig.batch.RenderQuad(RigQuad(0, 0, 4, 4, 0xFFFFFFFF, tex)); };
    rig.Frame(Black, draw);
    rig.Frame(Black, draw);
    GfxSetLogObserver(nullptr);
    EXPECT_NE(rig.window.Pixel(1, 1), Green);
    // Two failing frames give one line, not one per attempt.
    ASSERT_EQ(lines.size(), 1u) << "one report while it keeps failing";
    EXPECT_NE(lines[0].find("Can't upload texture of 4 x 4"), std::string::npos);

    // With the unpack buffer unbound, the third frame's upload succeeds, so the texture was still
    // marked for upload.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &unpack);
    rig.Frame(Black, draw);
    EXPECT_EQ(rig.window.Pixel(1, 1), Green);
}

// A loader thread writing a texture the main thread draws for the first time: pixels under a
// write lock are never read, and the texture shows once the writer unlocks.
TEST(GfxRenderer, ATextureBeingWrittenIsNotUploadedUntilTheWriterUnlocks)
{
    START_RIG(rig, 16, 16);
    GfxTextures& textures = rig.renderer.Textures();
    nreTexture tex = textures.Create(2, 2);
    uint32_t* pixels = textures.Lock(tex, false, 0, 0, 0, 0, nullptr);
    ASSERT_NE(pixels, nullptr);
    // The writer finishes before the frame, yet the lock is still held, so the frame must not
    // upload.
    std::thread writer([&] { std::fill(pixels, pixels + 4, Green); });
    writer.join();
    auto draw = [&] { rig.batch.RenderQuad(RigQuad(0, 0, 2, 2, 0xFFFFFFFF, tex)); };
    rig.Frame(Black, draw);
    // Without its texture, the quad shows its white vertex colour.
    EXPECT_EQ(rig.window.Pixel(0, 0), 0xFFFFFFFFu) << "drawn untextured while locked for writing";
    textures.Unlock(tex);
    rig.Frame(Black, draw);
    EXPECT_EQ(rig.window.Pixel(0, 0), Green);
}

} // namespace
