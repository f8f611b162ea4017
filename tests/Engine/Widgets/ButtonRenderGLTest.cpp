/*
 * Draws a button of three solid 60 x 30 pictures through the GL platform rig and reads its pixels
 * back. Each test sets the mouse, press and enable state, renders one frame, then samples points
 * just inside and just outside the picture's edges. A shifted or wrongly sized draw therefore
 * fails as surely as a wrong state. Tests skip when no GL platform is present.
 */
#include "WidgetGLRig.h"

#include "Engine/Widgets/ButtonObject.h"
#include "Engine/Widgets/TextObject.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

// The colour the 128 x 64 surface shows outside the button in every step below.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// A button of three flat colours drawn through the GL renderer under the display.
class ButtonRenderGL : public testing::Test {
protected:
    // 60 x 30 centred on (60, 40): it covers 30 to 90 and 25 to 55.
    CButtonObject* Button()
    {
        CButtonObject* button =
            CreateButton(w.Picture("red.png", 60, 30, kRed), w.Picture("green.png", 60, 30, kGreen),
                         w.Picture("blue.png", 60, 30, kBlue), "b", nullptr);
        button->SetXY(60, 40);
        // The arguments are left, top, width and height. Because hit testing uses this rectangle
        // only, the mouse at x 60 is over the button, while at x 120, right of 90, it is not.
        button->SetRect(30, 25, 60, 30);
        button->UseRectHitTestOnly(true);
        return button;
    }
    void Frame() { w.Frame(); }
    static bool Near(uint32_t a, uint32_t b) { return ZAV::Test::CWidgetGLRig::Near(a, b); }

    ZAV::Test::CWidgetGLRig w{128, 64};
    ZAV::Test::CTempFolder& folder = w.folder;
    ZAV::Test::CGLPlatformRig& rig = w.gl;
    ZAV::Test::CTestEngine& engine = w.engine;
};

TEST_F(ButtonRenderGL, EachStateShowsItsOwnAnimation)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CButtonObject* button = Button();
    struct SStep {
        const char* state;
        float mouseX;
        bool pressed;
        bool enabled;
        uint32_t colour;
    };
    const SStep steps[] = {
        {"normal", 120, false, true, kRed},       {"over", 60, false, true, kGreen},
        {"pressed", 60, true, true, kBlue},       {"disabled", 60, false, false, 0xFFA00000u},
        {"normal again", 120, false, true, kRed},
    };
    for (const SStep& step : steps) {
        engine.mouseX = step.mouseX;
        engine.mouseY = 40;
        button->SetPressedState(step.pressed);
        button->SetEnabled(step.enabled);
        Frame();
        // The sample points are two pixels in from the top-left and bottom-right corners, plus the
        // centre.
        for (const auto [x, y] : {std::pair{32, 27}, std::pair{60, 40}, std::pair{88, 53}})
            EXPECT_TRUE(Near(rig.Pixel(x, y), step.colour))
                << step.state << " at " << x << "," << y << ": " << std::hex << rig.Pixel(x, y);
        // These points are two pixels outside the left and right edges (30 and 90), and must stay
        // background whatever the state.
        EXPECT_TRUE(Near(rig.Pixel(28, 40), kBlack)) << step.state;
        EXPECT_TRUE(Near(rig.Pixel(92, 40), kBlack)) << step.state;
    }
}

TEST_F(ButtonRenderGL, TheCaptionIsDrawnInsideTheButton)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CButtonObject* button = Button();
    CTextObject* caption = button->GetCaption();
    caption->SetFont((folder.Path() / "box.fnt").string());
    caption->SetText("AA");
    caption->SetTextAlignment(ALIGN_CENTER | ALIGN_MIDDLE);
    engine.mouseX = 120;
    engine.mouseY = 40;
    Frame();
    // "AA" is 20 wide and 20 high, centred on (60, 40): its boxes cover 50 to 58 and 60 to 68,
    // from 32 to 48.
    EXPECT_TRUE(Near(rig.Pixel(54, 40), 0xFFFFFFFFu)) << std::hex << rig.Pixel(54, 40);
    EXPECT_TRUE(Near(rig.Pixel(64, 34), 0xFFFFFFFFu)) << std::hex << rig.Pixel(64, 34);
    // Column 59 lies in the gap between the two glyph boxes, so the button shows through there.
    EXPECT_TRUE(Near(rig.Pixel(59, 40), kRed)) << std::hex << rig.Pixel(59, 40);
    EXPECT_TRUE(Near(rig.Pixel(35, 30), kRed)) << std::hex << rig.Pixel(35, 30);
}

} // namespace
} // namespace ZAV
