/*
 * Checks distortion meshes on nreSprite: a grid of rows x cols nodes whose cells are drawn as
 * separate quads, with each node optionally displaced. Most tests draw into a recording engine and
 * read the corners and texture coordinates of the quads. The sprites have no texture, so their
 * expected texture coordinates are pixels of the given rectangle. Creation rules are checked
 * through the log: some counts are reported yet still build a mesh, others are refused and leave
 * the earlier mesh in place. The last test draws through the GL renderer into a window and reads
 * back a screenshot.
 */
#include "helpers/nreDistortionMesh.h"
#include "helpers/nreSprite.h"

#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "core/Linux/NRE_Impl.h"
#include "core/NRE_Instance.h"
#include "support/DecodedPixels.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

struct SPoint {
    float x;
    float y;
};

// Compares the four corners in the order the tests list them (top-left, top-right, bottom-right,
// bottom-left) with the expected positions and texture coordinates, naming the corner on each
// failure.
void ExpectCorners(const nreQuad& quad, const SPoint (&positions)[4], const SPoint (&coordinates)[4])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.v[i].x, positions[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].y, positions[i].y) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].tx, coordinates[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].ty, coordinates[i].y) << "corner " << i;
    }
}

// The recording platform is built over a fresh folder for every test.
class DistortionMeshTest : public ::testing::Test {
protected:
    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    CQuadRecordingNRE& nre = platform.Instance();
};

TEST_F(DistortionMeshTest, TwoByTwoMeshWithShiftedTopNodesDrawsOneSlantedQuad)
{
    nreSprite sprite(nullptr, 0, 0, 20, 10);
    sprite.SetColor(0xFF123456);
    // Two nodes per side make a single cell.
    sprite.CreateDistortionMesh(2, 2);
    // Row 0 is the top row, so both top nodes move 5 to the right.
    sprite.SetDistortionMeshDisplacement(0, 0, 5, 0);
    sprite.SetDistortionMeshDisplacement(0, 1, 5, 0);
    // Drawn at (100, 50) with rotation 0 and scale 2, which scales the displacement too: the top
    // edge runs from 110 to 150 and the bottom from 100 to 140 at y 70.
    sprite.RenderEx(100, 50, 0, 2);
    ASSERT_EQ(nre.quads.size(), 1u);
    ExpectCorners(nre.quads[0], {{110, 50}, {150, 50}, {140, 70}, {100, 70}},
                  {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    // The sprite colour reaches the mesh vertices.
    EXPECT_EQ(nre.quads[0].v[2].col, 0xFF123456u);
    // The mesh draws copies: the sprite's own quad stays where it was.
    EXPECT_EQ(sprite.GetQuad().v[0].x, 0.0f);
}

TEST_F(DistortionMeshTest, CellsAreDrawnRowByRowWithFlipsCarriedOver)
{
    nreSprite sprite(nullptr, 0, 0, 20, 10);
    // The hot spot at the middle of the top edge moves the drawing 10 left, so x runs from -10 to
    // 10.
    sprite.SetHotSpot(10, 0);
    sprite.SetFlip(true, false, false);
    // 3 x 3 nodes give 2 x 2 cells of 10 x 5.
    sprite.CreateDistortionMesh(3, 3);
    sprite.RenderEx(0, 0, 0);
    ASSERT_EQ(nre.quads.size(), 4u);
    // The horizontal flip reverses texture x within each cell: the left cell shows 20 to 10 and
    // the right one 10 to 0. Cells come top row first, left to right.
    ExpectCorners(nre.quads[0], {{-10, 0}, {0, 0}, {0, 5}, {-10, 5}}, {{20, 0}, {10, 0}, {10, 5}, {20, 5}});
    ExpectCorners(nre.quads[1], {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {{10, 0}, {0, 0}, {0, 5}, {10, 5}});
    ExpectCorners(nre.quads[2], {{-10, 5}, {0, 5}, {0, 10}, {-10, 10}}, {{20, 5}, {10, 5}, {10, 10}, {20, 10}});
    ExpectCorners(nre.quads[3], {{0, 5}, {10, 5}, {10, 10}, {0, 10}}, {{10, 5}, {0, 5}, {0, 10}, {10, 10}});
}

TEST_F(DistortionMeshTest, CountsAboveTheSpriteSizeAreReportedButStillMakeTheMesh)
{
    CLogCapture log;
    // The sprite is 2 wide and 64 tall; the rows report gives the range 2-2, and no cols report
    // appears for 3.
    nreSprite sprite(nullptr, 0, 0, 2, 64);
    sprite.CreateDistortionMesh(3, 3);
    EXPECT_TRUE(log.Contains("3 - this rows number is not allowed. For this sprite it should be in range 2-2"));
    EXPECT_FALSE(log.Contains("cols number"));
    ASSERT_TRUE(sprite.HasDistortionMesh());
    sprite.RenderEx(0, 0, 0);
    // The reported count still builds a 3 x 3 mesh of 4 quads.
    EXPECT_EQ(nre.quads.size(), 4u);
}

TEST_F(DistortionMeshTest, MeshWithoutCellsOrTooManyNodesIsRefusedAndTheOldOneStays)
{
    struct Case {
        int rows;
        int cols;
        const char* report;
    };
    // MaxNodesPerSide + 1 shows as 1025 in the report, so a side may have at most 1024 nodes; 1 <<
    // 30 cols is reported out of range.
    const Case cases[] = {
        {1, 5, "1 - this rows number is not allowed. For this sprite it should be in range 2-64"},
        {5, 1, "1 - this cols number is not allowed. For this sprite it should be in range 2-32"},
        {0, 0, "0 - this rows number is not allowed"},
        {-7, 3, "-7 - this rows number is not allowed"},
        {2, 1 << 30, "1073741824 - this cols number is not allowed"},
        {nreDistortionMesh::MaxNodesPerSide + 1, 2, "1025 x 2 - distortion mesh not created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
        CLogCapture log;
        nreSprite sprite(nullptr, 0, 0, 64, 32);
        sprite.CreateDistortionMesh(c.rows, c.cols);
        EXPECT_FALSE(sprite.HasDistortionMesh());
        EXPECT_TRUE(log.Contains(c.report));
        EXPECT_TRUE(log.Contains("distortion mesh not created"));

        // A valid 2 x 3 mesh (two cells) is made first; the bad request that follows must leave it
        // in place, drawn as 2 quads.
        sprite.CreateDistortionMesh(2, 3);
        sprite.CreateDistortionMesh(c.rows, c.cols);
        nre.quads.clear();
        sprite.RenderEx(0, 0, 0);
        EXPECT_EQ(nre.quads.size(), 2u);
    }
}

TEST_F(DistortionMeshTest, DisplacementOutsideTheGridOrWithoutMeshIsReportedAndNotStored)
{
    CLogCapture log;
    nreSprite sprite(nullptr, 0, 0, 20, 10);
    // Without a mesh the call is only reported.
    sprite.SetDistortionMeshDisplacement(0, 0, 1, 1);
    EXPECT_TRUE(log.Contains("Distortion Mesh should be created before calling this function."));

    sprite.CreateDistortionMesh(2, 2);
    // Row 2 and col 2 are each one past a 2 x 2 grid; 0xFFFFFFFF puts the unsigned row far outside
    // it.
    sprite.SetDistortionMeshDisplacement(2, 0, 100, 100);
    sprite.SetDistortionMeshDisplacement(0, 2, 100, 100);
    sprite.SetDistortionMeshDisplacement(0xFFFFFFFFu, 0, 100, 100);
    EXPECT_TRUE(log.Contains("Assertion failed: (row < distortionMeshInfo_->rows)"));
    EXPECT_TRUE(log.Contains("Assertion failed: (col < distortionMeshInfo_->cols)"));
    sprite.RenderEx(0, 0, 0);
    ASSERT_EQ(nre.quads.size(), 1u);
    // The single cell is undistorted, so none of the rejected displacements was stored.
    ExpectCorners(nre.quads[0], {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
}

TEST_F(DistortionMeshTest, CopyAndRemovalDrawTheSingleQuadAgain)
{
    nreSprite sprite(nullptr, 0, 0, 20, 10);
    sprite.CreateDistortionMesh(4, 4);
    // Copying a sprite does not copy its mesh.
    nreSprite copy(sprite);
    EXPECT_FALSE(copy.HasDistortionMesh());
    copy.RenderEx(0, 0, 0);
    EXPECT_EQ(nre.quads.size(), 1u);
    sprite.RenderEx(0, 0, 0);
    // 4 x 4 nodes make 3 x 3 = 9 cells.
    EXPECT_EQ(nre.quads.size(), 1u + 9u);
    sprite.RemoveDistortionMesh();
    // Removing again when no mesh is left does no harm.
    sprite.RemoveDistortionMesh();
    sprite.RenderEx(0, 0, 0);
    // After removal the sprite draws one plain quad again: 1 + 9 + 1 = 11.
    EXPECT_EQ(nre.quads.size(), 11u);
}

// The real window and GL renderer under Xvfb: a white square whose top edge is pushed right
// shows as a parallelogram.
TEST(DistortionMeshPixels, ShiftedTopNodesDrawTheImageSlanted)
{
    // Window and virtual size, in pixels.
    constexpr int kSide = 64;
    constexpr uint32_t kBackground = 0xFF0000FF;
    ZAV_REQUIRE_VIDEO();
    CTempFolder folder;
    // Puts the GL renderer factory in place, keeping the previous factory so it can be restored.
    const NRE_Impl::RendererFactory previous = NRE_Impl::InstallFactory(&GfxRenderer::Create);
    NRE* nre = NRE_Create();
    ASSERT_NE(nre, nullptr);
    nre->System_SetStateBool(nreBoolState::Windowed, true);
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::VirtualWidth, nreIntState::WindowHeight,
                             nreIntState::VirtualHeight})
        nre->System_SetStateInt(size, kSide);
    // Without a usable context the engine is released and the factory restored before the test is
    // skipped.
    if (!nre->System_Initiate()) {
        nre->System_Release();
        NRE_Impl::InstallFactory(previous);
        GTEST_SKIP() << "no window with a GL 3.3 context here";
    }
    {
        // The sprite lives in this block, so it is destroyed before the engine is released.
        nreSprite sprite(nullptr, 0, 0, 20, 20);
        sprite.SetColor(0xFFFFFFFF);
        sprite.CreateDistortionMesh(2, 2);
        // Both top nodes shift 20, shearing the square into a parallelogram.
        sprite.SetDistortionMeshDisplacement(0, 0, 20, 0);
        sprite.SetDistortionMeshDisplacement(0, 1, 20, 0);
        ASSERT_TRUE(nre->Gfx_BeginScene());
        nre->Gfx_Clear(kBackground);
        sprite.RenderEx(10, 20, 0);
        const std::wstring shot = folder.Path().wstring() + L"/mesh.png";
        // The screenshot is taken inside the scene, after drawing.
        nre->System_SaveScreenshot(shot);
        nre->Gfx_EndScene();

        const std::string bytes = folder.Read("mesh.png");
        // The PNG is decoded and sampled at points well inside or well outside each slanted edge.
        const ImageData image = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(image.IsUsable());
        const auto pixel = [&image](int x, int y) { return DecodedPixel(image, x, y); };
        // Top edge from x 30 to 50 at y 20, bottom edge from x 10 to 30 at y 40.
        EXPECT_EQ(pixel(45, 22), 0xFFFFFFFFu) << "top right is inside";
        EXPECT_EQ(pixel(14, 22), kBackground) << "top left is outside";
        EXPECT_EQ(pixel(14, 38), 0xFFFFFFFFu) << "bottom left is inside";
        EXPECT_EQ(pixel(45, 38), kBackground) << "bottom right is outside";
        EXPECT_EQ(pixel(30, 30), 0xFFFFFFFFu) << "middle is inside";
    }
    nre->System_Release();
    NRE_Impl::InstallFactory(previous);
}

} // namespace
