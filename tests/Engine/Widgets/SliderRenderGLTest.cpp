#include "WidgetGLRig.h"

#include "Engine/Widgets/CheckBox.h"
#include "Engine/Widgets/Slider.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Sliders and check boxes of flat colours drawn through the GL renderer under the display.
class SliderRenderGL : public testing::Test {
protected:
    // The track runs from x 20 to 180 and y 30 to 50: a blue background stretched over it, a
    // green fill as long as the track and a red thumb 20 x 20.
    CSlider* Slider()
    {
        CSlider* slider = CreateSlider();
        slider->SetXY(100, 40);
        slider->SetRect(20, 30, 160, 20);
        slider->SetThumbSize(20);
        slider->SetBackgroundAnimation(w.Picture("blue.png", 8, 8, kBlue));
        slider->SetFillAnimation(w.Picture("green.png", 160, 20, kGreen));
        slider->SetThumbAnimation(w.Picture("red.png", 20, 20, kRed));
        return slider;
    }
    // The colour drawn at (x, 40), with its name for the failure message.
    void ExpectAlongTheTrack(const std::vector<std::pair<int, uint32_t>>& expected, const char* what)
    {
        for (const auto& [x, colour] : expected)
            EXPECT_TRUE(Near(rig.Pixel(x, 40), colour))
                << what << " at " << x << ": " << std::hex << rig.Pixel(x, 40);
    }
    static bool Near(uint32_t a, uint32_t b) { return ZAV::Test::CWidgetGLRig::Near(a, b); }

    ZAV::Test::CWidgetGLRig w{200, 80};
    ZAV::Test::CGLPlatformRig& rig = w.gl;
};

TEST_F(SliderRenderGL, TheFillReachesTheThumbCentreAndStaysInsideTheSlidersClipRectangle)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CSlider* slider = Slider();
    w.engine.mouseX = 0;
    w.engine.mouseY = 0;
    slider->SetValue(0.5f);
    w.Frame();
    // Thumb from 90 to 110; the fill up to 100 lies under it.
    ExpectAlongTheTrack({{22, kGreen},
                         {85, kGreen},
                         {95, kRed},
                         {105, kRed},
                         {115, kBlue},
                         {178, kBlue},
                         {15, kBlack},
                         {185, kBlack}},
                        "value 0.5");
    EXPECT_TRUE(Near(rig.Pixel(100, 25), kBlack));
    EXPECT_TRUE(Near(rig.Pixel(100, 55), kBlack));
    // 0.25: the thumb's centre at 20 + 10 + 35 = 65.
    slider->SetValue(0.25f);
    w.Frame();
    ExpectAlongTheTrack({{40, kGreen}, {52, kGreen}, {60, kRed}, {70, kRed}, {80, kBlue}}, "value 0.25");
    // The slider's own clip rectangle cuts the fill as it cuts everything else of the slider.
    slider->SetValue(0.5f);
    slider->SetClippingRect(0, 0, 50, 80);
    w.Frame();
    ExpectAlongTheTrack({{40, kGreen}, {60, kBlack}, {95, kBlack}, {120, kBlack}}, "clipped at 50");
}

TEST_F(SliderRenderGL, ACheckBoxShowsItsLookFadedWithTheScreenAndDimmedWhenDisabled)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CCheckBox* box = CreateCheckBox();
    box->SetXY(100, 40);
    box->SetRect(90, 30, 20, 20);
    box->SetOnAnimation(w.Picture("on.png", 20, 20, kGreen));
    box->SetOffAnimation(w.Picture("off.png", 20, 20, kRed));
    struct SCase {
        const char* what;
        bool checked;
        bool enabled;
        float opacity;
        uint32_t colour;
    };
    // 0.3 of 255 is 76 (0x4C); half of it 127 (0x7F); drawn over black.
    const SCase cases[] = {
        {"on", true, true, 1.0f, kGreen},
        {"on, disabled", true, false, 1.0f, 0xFF004C00u},
        {"on, half faded", true, true, 0.5f, 0xFF007F00u},
        {"off", false, true, 1.0f, kRed},
        {"off, half faded", false, true, 0.5f, 0xFF7F0000u},
        {"off, disabled", false, false, 1.0f, 0xFF4C0000u},
    };
    for (const SCase& c : cases) {
        box->SetChecked(c.checked);
        box->SetEnabled(c.enabled);
        box->SetOpacity(c.opacity);
        w.Frame();
        EXPECT_TRUE(Near(rig.Pixel(100, 40), c.colour)) << c.what << ": " << std::hex << rig.Pixel(100, 40);
        EXPECT_TRUE(Near(rig.Pixel(85, 40), kBlack)) << c.what;
    }
}

} // namespace
} // namespace ZAV
