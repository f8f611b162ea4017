/*
 * Renders a progress bar through a real GL renderer and reads back pixels, skipping when no GL
 * platform is available. Picture writes an ARGB PNG into the rig's folder and loads it as an
 * animation. The test shows the fill drawn under a frame whose transparent part lets it through,
 * and both drawn at half alpha after SetOpacity(0.5).
 */
#include "WidgetGLRig.h"

#include "Engine/Animation/AnimationFactory.h"
#include "Engine/Widgets/ProgressBar.h"
#include "support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZAV {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

// Progress bars drawn through the GL renderer under the display.
class ProgressBarRenderGL : public testing::Test {
protected:
    CAnimation* Picture(const char* name, int width, int height, const std::vector<uint32_t>& argb)
    {
        w.folder.Write(name, ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(width, height, argb)));
        return CreateAnimationByPath(*w.resources, w.folder.Path() / name);
    }
    bool Shows(int x, int y, uint32_t colour) { return ZAV::Test::CWidgetGLRig::Near(w.gl.Pixel(x, y), colour); }

    ZAV::Test::CWidgetGLRig w{128, 64};
};

TEST_F(ProgressBarRenderGL, TheProgressBarShowsItsFillThroughTheWindowOfItsFrame)
{
    SKIP_WITHOUT_GL_PLATFORM(w.gl);
    CProgressBar* bar = CreateProgressBar(true);
    // At (10, 10), 100 wide and 20 high, a progress of 0.75 fills x 10 to 85 over y 10 to 30. So x
    // 80 is red, and x 95, beyond the fill, shows the black clear colour.
    bar->SetRect(10, 10, 100, 20);
    bar->SetProgressAnimation(Picture("fill.png", 8, 8, std::vector<uint32_t>(64, kRed)));
    // A frame whose right half is a transparent window.
    std::vector<uint32_t> pixels(40 * 10, 0u);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            pixels[static_cast<std::size_t>(y * 40 + x)] = kGreen;
    bar->SetBackgroundAnimation(Picture("frame.png", 40, 10, pixels));
    bar->SetCurrentProgress(0.75f);
    w.engine.mouseX = 500;
    w.Frame();
    // At x 30 both the fill and the frame are drawn and green shows, so the frame lies over the
    // fill.
    EXPECT_TRUE(Shows(30, 20, kGreen)) << std::hex << w.gl.Pixel(30, 20);
    EXPECT_TRUE(Shows(80, 20, kRed)) << std::hex << w.gl.Pixel(80, 20);
    EXPECT_TRUE(Shows(95, 20, kBlack)) << std::hex << w.gl.Pixel(95, 20);
    EXPECT_TRUE(Shows(80, 35, kBlack));

    // Half transparent, both are drawn at half their alpha.
    bar->SetOpacity(0.5f);
    w.Frame();
    EXPECT_TRUE(Shows(80, 20, 0xFF800000u)) << std::hex << w.gl.Pixel(80, 20);
}

} // namespace
} // namespace ZAV
