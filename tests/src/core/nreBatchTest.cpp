/*
 * Checks how nreBatch groups quads, triangles and lines into draw calls on a device. A recording
 * device logs each texture bind, blend change, shader change and draw as text and keeps the drawn
 * vertices, so tests compare the exact call sequence. The batch draws what is pending when
 * texture, blend or shader changes, when its buffer fills, and at Flush; Begin opens a scene,
 * Flush(true) closes it, and nothing is queued outside one. Raw batches from StartBatch and
 * FinishBatch, outline recording and quad statistics are checked against the same rules.
 */
#include "core/nreBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every call the batch makes on the device, in order, as text; draws keep their vertices.
struct RecordingDevice : InreBatchDevice {
    // Vertices holds count × type entries because type is the vertices per primitive, as the
    // logged "draw 4x1", "3x1" and "2x1" for quads, triangles and lines show.
    struct DrawCall {
        int type;
        int count;
        std::vector<nreVertex> vertices;
    };
    std::vector<std::string> calls;
    std::vector<DrawCall> draws;

    void BindTexture(nreTexture tex) override
    {
        // Pointers are logged as integers, so the fake values 16, 32, 64 and 128 appear in
        // expected call lists and an unbound texture shows as 0.
        calls.push_back("texture " + std::to_string(reinterpret_cast<uintptr_t>(tex)));
    }
    void ApplyBlend(int previous, int blend) override
    {
        calls.push_back("blend " + std::to_string(previous) + "->" + std::to_string(blend));
    }
    void ApplyShader(ZAV::IShaderHandle* shader) override
    {
        calls.push_back("shader " + std::to_string(reinterpret_cast<uintptr_t>(shader)));
    }
    void Draw(int type, const nreVertex* v, int count) override
    {
        calls.push_back("draw " + std::to_string(type) + "x" + std::to_string(count));
        // Copies the vertices now, since the pointer is only read during the call.
        draws.push_back({type, count, std::vector<nreVertex>(v, v + count * type)});
    }
};

// Neither batch nor device dereferences textures or shaders here, so small integers cast to
// pointers serve as distinct identities.
nreTexture FakeTexture(uintptr_t n)
{
    return reinterpret_cast<nreTexture>(n);
}
ZAV::IShaderHandle* FakeShader(uintptr_t n)
{
    return reinterpret_cast<ZAV::IShaderHandle*>(n);
}

// A 10 by 10 square with corners (x,y), (x+10,y), (x+10,y+10), (x,y+10), depth 0.5 and opaque
// white, so it passes the visibility checks; the shader keeps nreQuad's default.
nreQuad Quad(float x, float y, nreTexture tex = nullptr, int blend = NRE_BLEND_ALPHA)
{
    nreQuad q;
    const float xs[4] = {x, x + 10, x + 10, x};
    const float ys[4] = {y, y, y + 10, y + 10};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].z = 0.5f;
        q.v[i].col = 0xFFFFFFFF;
    }
    q.tex = tex;
    q.blend = blend;
    return q;
}

struct BatchTest : ::testing::Test {
    RecordingDevice device;
    nreBatch batch;
    // Statistics are reset before Begin so each test counts from zero; the blend starts at 2, as
    // "blend 2->3" in BlendThreeAfterTwoHandsBothToTheDevice shows.
    void SetUp() override
    {
        batch.SetDevice(&device);
        batch.ResetStatistics();
        batch.Begin();
    }
    // Draws what is pending and ends the scene.
    void EndScene() { batch.Flush(true); }
};

TEST_F(BatchTest, ThousandAndOneQuadsOfOneTextureTakeTwoDraws)
{
    // The capacity is 1000 quads, so the first draw is full and quad 1000, at x = 1000, is left
    // for a second draw.
    for (int i = 0; i < 1001; ++i)
        batch.RenderQuad(Quad(float(i), 0, FakeTexture(16)));
    EndScene();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].count, 1000);
    EXPECT_EQ(device.draws[1].count, 1);
    EXPECT_EQ(device.draws[1].vertices[0].x, 1000.0f);
    EXPECT_EQ(batch.RenderedQuadCount(), 1001);
}

TEST_F(BatchTest, AlternatingTexturesDrawOneQuadPerCall)
{
    for (int i = 0; i < 6; ++i)
        batch.RenderQuad(Quad(0, 0, FakeTexture(i % 2 ? 16 : 32)));
    EndScene();
    ASSERT_EQ(device.draws.size(), 6u);
    for (const auto& d : device.draws)
        EXPECT_EQ(d.count, 1);
}

TEST_F(BatchTest, BlendChangeFlushesThenSetsBlendThenTexture)
{
    batch.RenderQuad(Quad(0, 0, FakeTexture(16)));
    // The first quad's NRE_BLEND_ALPHA matches the current blend and causes no blend call; this
    // one's blend 0 flushes it, and the same texture isn't bound again.
    batch.RenderQuad(Quad(0, 0, FakeTexture(16), 0));
    EndScene();
    const std::vector<std::string> expected = {"texture 16", "draw 4x1", "blend 2->0", "draw 4x1"};
    EXPECT_EQ(device.calls, expected);
}

TEST_F(BatchTest, InvisibleQuadsAreNeitherDrawnNorCounted)
{
    struct Case {
        const char* name;
        void (*spoil)(nreQuad&);
        bool drawn;
    };
    // Alpha is the top byte of col: a quad is skipped only when all four corners have alpha 0, one
    // corner at alpha 1 is enough to draw it, and zero width or zero height also skips it.
    const Case cases[] = {
        {"all alpha 0",
         [](nreQuad& q) {
             for (auto& v : q.v)
                 v.col = 0x00FFFFFF;
         },
         false},
        {"alpha 1 in one corner",
         [](nreQuad& q) {
             for (auto& v : q.v)
                 v.col = 0x00FFFFFF;
             q.v[3].col = 0x01FFFFFF;
         },
         true},
        {"vertical sliver",
         [](nreQuad& q) {
             for (auto& v : q.v)
                 v.x = 5;
         },
         false},
        {"horizontal sliver",
         [](nreQuad& q) {
             for (auto& v : q.v)
                 v.y = 5;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate device and batch per case keeps calls and counts from mixing between cases.
        RecordingDevice d;
        nreBatch b;
        b.SetDevice(&d);
        b.Begin();
        nreQuad q = Quad(0, 0);
        c.spoil(q);
        b.RenderQuad(q);
        b.Flush(true);
        EXPECT_EQ(b.RenderedQuadCount(), c.drawn ? 1 : 0);
        EXPECT_EQ(d.draws.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(BatchTest, NothingIsDrawnOutsideAScene)
{
    // Ends the scene the fixture opened, so every render call below and StartBatch are ignored.
    EndScene();
    batch.RenderQuad(Quad(0, 0));
    nreTriangle t;
    batch.RenderTriangle(t);
    batch.RenderLine(0, 0, 5, 5, 0xFFFFFFFF, 2, 0.5f);
    int maxPrim = -1;
    EXPECT_EQ(batch.StartBatch(NRE_PRIM_QUADS, nullptr, 2, &maxPrim), nullptr);
    batch.Flush(true);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(batch.RenderedQuadCount(), 0);
}

TEST_F(BatchTest, NullShaderJoinsTheDefaultShadersBatchAndAnotherShaderSwitches)
{
    // A quad naming the default shader and one with a null shader share one batch drawn as two
    // quads; the default shader is applied before the first draw.
    batch.SetDefaultShader(FakeShader(64));
    nreQuad withDefault = Quad(0, 0);
    withDefault.shader = FakeShader(64);
    batch.RenderQuad(withDefault);
    batch.RenderQuad(Quad(0, 0)); // null: the default shader
    nreQuad other = Quad(0, 0);
    other.shader = FakeShader(128);
    batch.RenderQuad(other);
    EndScene();
    const std::vector<std::string> expected = {"shader 64", "draw 4x2", "shader 128", "draw 4x1"};
    EXPECT_EQ(device.calls, expected);
    // The last shader applied stays current after the scene ends.
    EXPECT_EQ(batch.CurrentShader(), FakeShader(128));
}

TEST_F(BatchTest, LineAfterTexturedQuadUnbindsTextureAndKeepsShader)
{
    nreQuad q = Quad(0, 0, FakeTexture(16));
    q.shader = FakeShader(64);
    batch.RenderQuad(q);
    batch.RenderLine(1, 2, 3, 4, 0xFF00FF00, NRE_BLEND_ALPHA, 0.25f);
    EndScene();
    // The line needs no texture, so binding 0 draws the quad first; no shader call follows, so the
    // line keeps shader 64.
    const std::vector<std::string> expected = {"shader 64", "texture 16", "draw 4x1", "texture 0", "draw 2x1"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(batch.CurrentShader(), FakeShader(64));
    // The line runs from (1,2) to (3,4) at the given depth and colour, with texture coordinate 0.
    const auto& line = device.draws[1].vertices;
    EXPECT_EQ(line[0].x, 1);
    EXPECT_EQ(line[1].y, 4);
    EXPECT_EQ(line[1].z, 0.25f);
    EXPECT_EQ(line[1].col, 0xFF00FF00u);
    EXPECT_EQ(line[1].tx, 0);
}

TEST_F(BatchTest, OutlinesDrawFourLinesEach)
{
    // Both outlines share one state, so their eight lines join a single draw; lines are vertex
    // pairs, which makes v[2] the start of the second line.
    batch.RenderRectOutline(0, 0, 10, 20, 0xFFFFFFFF, 2);
    batch.RenderQuadOutline(0, 0, 1, 0, 1, 1, 0, 1, 0xFFFFFFFF, 2);
    EndScene();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].type, NRE_PRIM_LINES);
    EXPECT_EQ(device.draws[0].count, 8);
    const auto& v = device.draws[0].vertices;
    EXPECT_EQ(v[2].x, 10); // second line starts at (x2, y1)
    EXPECT_EQ(v[3].y, 20);
    // Outline vertices get depth 0.5 although no depth is passed.
    EXPECT_EQ(v[0].z, 0.5f);
}

TEST_F(BatchTest, RawBatchReportsCapacityPerType)
{
    struct Case {
        int type;
        int maxPrim;
    };
    // All three equal 4000 vertices divided by the vertices per primitive, truncated: 4000/4 =
    // 1000, 4000/3 = 1333, 4000/2 = 2000.
    for (const Case c : {Case{NRE_PRIM_QUADS, 1000}, Case{NRE_PRIM_TRIANGLES, 1333}, Case{NRE_PRIM_LINES, 2000}}) {
        int maxPrim = 0;
        EXPECT_NE(batch.StartBatch(c.type, nullptr, 2, &maxPrim), nullptr);
        EXPECT_EQ(maxPrim, c.maxPrim);
        // Finishing with 0 primitives leaves nothing to draw, so the next case starts from an
        // empty batch.
        batch.FinishBatch(0);
    }
}

TEST_F(BatchTest, RawBatchOfUnknownTypeIsRefused)
{
    int maxPrim = -1;
    // Type 0 is refused with null and maxPrim set to 0; the second call shows a null maxPrim is
    // accepted.
    EXPECT_EQ(batch.StartBatch(0, nullptr, 2, &maxPrim), nullptr);
    EXPECT_EQ(maxPrim, 0);
    EXPECT_EQ(batch.StartBatch(5, nullptr, 2, nullptr), nullptr);
}

TEST_F(BatchTest, FinishBatchClampsTheCountToTheBatch)
{
    struct Case {
        int given;
        int drawn;
    };
    // 1333 is cut to the 1000-quad capacity, -5 becomes 0 and draws nothing, and 7 fits and is
    // drawn as given.
    for (const Case c : {Case{1333, 1000}, Case{-5, 0}, Case{7, 7}}) {
        device.draws.clear();
        batch.StartBatch(NRE_PRIM_QUADS, FakeTexture(16), 2, nullptr);
        batch.FinishBatch(c.given);
        // Flush(false) draws without ending the scene, so the next case can still start a batch.
        batch.Flush(false);
        ASSERT_EQ(device.draws.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(device.draws[0].count, c.drawn);
        }
    }
}

TEST_F(BatchTest, RawBatchIsDrawnAtTheNextFlushWithItsTextureAndBlend)
{
    int maxPrim = 0;
    // The raw batch brings blend 0 and texture 16; the blend change is logged before the bind.
    nreVertex* v = batch.StartBatch(NRE_PRIM_TRIANGLES, FakeTexture(16), 0, &maxPrim);
    ASSERT_NE(v, nullptr);
    v[0].x = 7;
    batch.FinishBatch(1);
    // The triangle brings blend 2 and no texture, so the raw batch is drawn first and both states
    // switch back before the triangle's draw.
    batch.RenderTriangle(nreTriangle{}); // another texture and blend: flushes the raw batch
    EndScene();
    const std::vector<std::string> expected = {"blend 2->0", "texture 16", "draw 3x1",
                                               "blend 0->2", "texture 0",  "draw 3x1"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(device.draws[0].vertices[0].x, 7);
}

TEST_F(BatchTest, ForgettingTheBoundTextureDrawsItsBatchFirst)
{
    batch.RenderQuad(Quad(0, 0, FakeTexture(16)));
    // Draws the pending quad and unbinds, logged as texture 0, so texture 16 no longer counts as
    // bound.
    batch.ForgetTexture(FakeTexture(16));
    // A new texture at the same address must start a batch of its own.
    batch.RenderQuad(Quad(0, 0, FakeTexture(16)));
    EndScene();
    const std::vector<std::string> expected = {"texture 16", "draw 4x1", "texture 0", "texture 16", "draw 4x1"};
    EXPECT_EQ(device.calls, expected);
}

TEST_F(BatchTest, BlendThreeAfterTwoHandsBothToTheDevice)
{
    // Applied at once with nothing pending, handing the device both the old and the new blend.
    batch.SetBlendMode(3);
    EXPECT_EQ(device.calls, std::vector<std::string>{"blend 2->3"});
    EXPECT_EQ(batch.CurrentBlend(), 3);
}

TEST_F(BatchTest, RecordedOutlinesBecomeTranslucentBlueLines)
{
    // While recording, each drawn quad's corners are kept; DrawOutlines turns them into four lines
    // per quad in OutlineColour, drawn after the quads.
    batch.SetRecordOutlines(true);
    batch.RenderQuad(Quad(0, 0, FakeTexture(16)));
    batch.RenderQuad(Quad(20, 0, FakeTexture(16)));
    batch.DrawOutlines();
    EndScene();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[1].type, NRE_PRIM_LINES);
    EXPECT_EQ(device.draws[1].count, 8);
    EXPECT_EQ(device.draws[1].vertices[0].col, nreBatch::OutlineColour);
    // The first line runs from corner 0 at (0,0) to corner 1 at (10,0).
    EXPECT_EQ(device.draws[1].vertices[1].x, 10); // corner 0 to corner 1
}

TEST_F(BatchTest, NewSceneResetsTheStatistics)
{
    batch.SetRecordOutlines(true);
    batch.RenderQuad(Quad(0, 0));
    EndScene();
    // The reset clears the recorded outlines as well as the count, so DrawOutlines in the new
    // scene adds no draw and only the first scene's quad was drawn.
    batch.ResetStatistics();
    batch.Begin();
    EXPECT_EQ(batch.RenderedQuadCount(), 0);
    batch.DrawOutlines();
    EndScene();
    EXPECT_EQ(device.draws.size(), 1u);
}

} // namespace
