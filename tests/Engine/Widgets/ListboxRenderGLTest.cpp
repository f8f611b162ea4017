#include "WidgetGLRig.h"

#include "Engine/Widgets/ListboxObject.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// List boxes drawn through the GL renderer under the display.
class ListboxRenderGL : public testing::Test {
protected:
    bool Shows(int x, int y, uint32_t colour) { return ZAV::Test::CWidgetGLRig::Near(w.gl.Pixel(x, y), colour); }

    ZAV::Test::CWidgetGLRig w{160, 160};
};

TEST_F(ListboxRenderGL, RowsThatFitAreDrawnWithTheSelectedOneInItsOwnColour)
{
    SKIP_WITHOUT_GL_PLATFORM(w.gl);
    CListboxObject* list = CreateListBoxObject();
    list->SetXY(80, 60);
    list->SetFontName((w.folder.Path() / "box.fnt").string());
    list->SetFontColor(kRed);
    list->SetSelectFontColor(kGreen);
    list->SetLineHeight(50);
    // 100 high from 10: two rows, the letters' boxes centred in them at 35 and 85 (each box is
    // 8 wide from 75 and 16 high, 2 below the top of its 20-high line).
    list->SetRectSize(160, 100);
    for (const char* name : {"A", "B", "C", "D"})
        list->AddItem(name, 0);
    list->SetSelectedPos(1);
    w.engine.mouseX = 500;
    w.Frame();
    EXPECT_TRUE(Shows(79, 35, kRed)) << std::hex << w.gl.Pixel(79, 35);
    EXPECT_TRUE(Shows(79, 85, kGreen)) << std::hex << w.gl.Pixel(79, 85);
    EXPECT_TRUE(Shows(85, 35, kBlack));
    EXPECT_TRUE(Shows(79, 135, kBlack)) << std::hex << w.gl.Pixel(79, 135);

    // Rows of 35: 105 high from 7.5 fits three exactly, with centres at 25, 60 and 95; 104 high
    // from 8 fits two.
    list->SetLineHeight(35);
    list->SetRectSize(160, 105);
    w.Frame();
    EXPECT_TRUE(Shows(79, 25, kRed));
    EXPECT_TRUE(Shows(79, 60, kGreen));
    EXPECT_TRUE(Shows(79, 95, kRed)) << std::hex << w.gl.Pixel(79, 95);
    list->SetRectSize(160, 104);
    w.Frame();
    EXPECT_TRUE(Shows(79, 61, kGreen));
    EXPECT_TRUE(Shows(79, 96, kBlack)) << std::hex << w.gl.Pixel(79, 96);

    // The select animation behind the text, centred on it.
    list->SetRectSize(160, 105);
    list->SetSelectAnimation(w.Picture("select.png", 40, 30, kBlue));
    list->SetShowSelectAnimationOverItem(false);
    w.Frame();
    EXPECT_TRUE(Shows(79, 60, kGreen));
    EXPECT_TRUE(Shows(65, 60, kBlue)) << std::hex << w.gl.Pixel(65, 60);
    EXPECT_TRUE(Shows(55, 60, kBlack));
    list->SetShowSelectAnimationOverItem(true);
    w.Frame();
    EXPECT_TRUE(Shows(79, 60, kBlue));

    // Half transparent, the text is drawn at half its alpha.
    list->SetOpacity(0.5f);
    w.Frame();
    EXPECT_TRUE(Shows(79, 25, 0xFF800000u)) << std::hex << w.gl.Pixel(79, 25);
}

} // namespace
} // namespace ZAV
