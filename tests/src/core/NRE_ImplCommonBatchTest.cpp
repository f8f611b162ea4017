/*
 * Runs the headless instance with the common quad batch and texture loading switched back on,
 * drawing into a device that only records the count of each draw call. Open must come before any
 * quad: it attaches the device, zeroes the statistics and begins the batch. Close or
 * EndSceneWithOutlines flushes the batch, so counts reach the device only then. Texture loading
 * goes through the common file reading and ends in an override that keeps the bytes it is given.
 */
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "core/nreQuad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV::Test;

// Keeps the count of every Draw call in order, so three batched quads show as {3} and one quad's
// outline as 4.
struct CountingDevice : InreBatchDevice {
    std::vector<int> drawCounts;
    void BindTexture(nreTexture) override {}
    void ApplyBlend(int, int) override {}
    void ApplyShader(ZAV::IShaderHandle*) override {}
    void Draw(int, const nreVertex*, int count) override { drawCounts.push_back(count); }
};

// The headless instance with the common batch and texture loading in place of its stubs.
class BatchingNRE : public CHeadlessNRE {
public:
    using CHeadlessNRE::CHeadlessNRE;
    CountingDevice device;
    std::vector<uint8_t> loadedBytes;

    void Open()
    {
        batch_.SetDevice(&device);
        // Statistics are reset before Begin so the rendered quad count starts at zero for each
        // test.
        batch_.ResetStatistics();
        batch_.Begin();
    }
    void Close() { batch_.Flush(true); }
    void EndSceneWithOutlines()
    {
        batch_.DrawOutlines();
        batch_.Flush(true);
    }
    void Gfx_RenderQuad(const nreQuad* q) override { NRE_ImplCommon::Gfx_RenderQuad(q); }
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t c, int b, float z) override
    {
        NRE_ImplCommon::Gfx_RenderLine(x1, y1, x2, y2, c, b, z);
    }
    int Gfx_GetRenderedQuadCount() override { return NRE_ImplCommon::Gfx_GetRenderedQuadCount(); }
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override
    {
        return NRE_ImplCommon::Texture_Load(path, mipmaps);
    }
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool) override
    {
        loadedBytes.assign(data, data + size);
        // Any non-null handle will do here: the address of the stored bytes serves as the texture
        // handle.
        return reinterpret_cast<nreTexture>(&loadedBytes);
    }

};

// An 8 by 8 square with opaque white corners, enough for one quad in the batch.
nreQuad SquareQuad()
{
    nreQuad q;
    const float xs[4] = {0, 8, 8, 0};
    const float ys[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].col = 0xFFFFFFFF;
    }
    return q;
}

TEST(NREImplCommonBatch, QuadsGoThroughTheInstancesBatchAndAreCounted)
{
    BatchingNRE nre(L"/opt/game/");
    nre.Open();
    const nreQuad q = SquareQuad();
    for (int i = 0; i < 3; ++i)
        nre.Gfx_RenderQuad(&q);
    // A null quad is skipped: it neither counts nor reaches the device.
    nre.Gfx_RenderQuad(nullptr);
    EXPECT_EQ(nre.Gfx_GetRenderedQuadCount(), 3);
    nre.Close();
    EXPECT_EQ(nre.device.drawCounts, std::vector<int>{3});
    EXPECT_FALSE(nre.Gfx_IsDeviceLost());
}

TEST(NREImplCommonBatch, DebugOutlinesFollowTheState)
{
    for (bool outlines : {false, true}) {
        BatchingNRE nre(L"/opt/game/");
        nre.System_SetStateBool(nreBoolState::DebugQuadOutlines, outlines);
        nre.Open();
        const nreQuad q = SquareQuad();
        nre.Gfx_RenderQuad(&q);
        nre.EndSceneWithOutlines();
        // With outlines on, the flush after the quad adds one draw of 4, one per edge of the
        // square.
        EXPECT_EQ(nre.device.drawCounts, outlines ? (std::vector<int>{1, 4}) : std::vector<int>{1});
    }
}

TEST(NREImplCommonTexture, LoadReadsTheFileAndHandsItsBytesOn)
{
    CTempFolder folder;
    folder.Write("art/a.png", "bytes");
    BatchingNRE nre(L"/opt/game/");
    const std::wstring path = std::wstring(folder.Path().wstring()) + L"/art/a.png";
    EXPECT_NE(nre.Texture_Load(path, false), nullptr);
    EXPECT_EQ(std::string(nre.loadedBytes.begin(), nre.loadedBytes.end()), "bytes");
}

TEST(NREImplCommonTexture, MissingFileGivesNullAndAnErrorLineInsteadOfAnException)
{
    CTempFolder folder;
    BatchingNRE nre(L"/opt/game/");
    CLogCapture log;
    const std::wstring path = std::wstring(folder.Path().wstring()) + L"/missing.png";
    nreTexture tex = nullptr;
    EXPECT_NO_THROW(tex = nre.Texture_Load(path, false));
    EXPECT_EQ(tex, nullptr);
    // The error line names the file and follows it with " - " and the reason.
    EXPECT_TRUE(log.Contains("missing.png - "));
}

} // namespace
