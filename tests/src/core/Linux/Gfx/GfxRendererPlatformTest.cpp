/*
 * Runs the platform object end to end. It gets a GL renderer and a 64 by 48 window, then draws two
 * frames, each a red quad over a blue clear with a screenshot asked for under an empty name. The
 * second PNG is then read back from the temporary folder and decoded to check its size and pixels.
 */
#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "core/Linux/NRE_Impl.h"
#include "core/nreMath.h"
#include "core/nreQuad.h"
#include "support/DecodedPixels.h"
#include "support/GLPlatformRig.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ZAV::Test;

// The platform instance with its window, drawing through the GL renderer, as the engine uses it.
TEST(GfxRendererOnThePlatform, PlatformFrameDrawsAndNumberedScreenshotsKeepWhatWasDrawn)
{
    ZAV_REQUIRE_VIDEO();
    CTempFolder folder;
    // The trailing slash makes the folder the place where the empty-named screenshots land; they
    // are numbered shot_000.png and shot_001.png.
    NRE_Impl nre(folder.Path().wstring() + L"/");
    nre.SetRenderer(GfxRenderer::Create(nre));
    nre.System_SetStateBool(nreBoolState::Windowed, true);
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::VirtualWidth})
        nre.System_SetStateInt(size, 64);
    for (nreIntState size : {nreIntState::WindowHeight, nreIntState::VirtualHeight})
        nre.System_SetStateInt(size, 48);
    if (!nre.System_Initiate())
        GTEST_SKIP() << "no window with a GL 3.3 context here";
    ASSERT_TRUE(nre.Gfx_HasDevice());
    EXPECT_EQ(nre.Gfx_GetViewportRect().x2, 64);

    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(nre.Gfx_BeginScene());
        nre.Gfx_Clear(0xFF0000FF);
        const nreQuad red = RigQuad(0, 0, 10, 10, 0xFFFF0000);
        nre.Gfx_RenderQuad(&red);
        EXPECT_EQ(nre.Gfx_GetRenderedQuadCount(), 1);
        nre.System_SaveScreenshot(L"");
        nre.Gfx_EndScene();
    }
    EXPECT_TRUE(folder.Has("shot_000.png"));
    EXPECT_TRUE(folder.Has("shot_001.png"));
    const std::string bytes = folder.Read("shot_001.png");
    const ImageData shot = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(shot.IsUsable());
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 48);
    // The quad's edges at 0 and 10 light columns and rows 0 to 9 only. The bottom-left pixel
    // (0,47) staying blue shows the saved image is not upside down.
    EXPECT_EQ(DecodedPixel(shot, 9, 9), 0xFFFF0000u);
    EXPECT_EQ(DecodedPixel(shot, 10, 9), 0xFF0000FFu);
    EXPECT_EQ(DecodedPixel(shot, 0, 47), 0xFF0000FFu);
    nre.System_Shutdown();
}

} // namespace
