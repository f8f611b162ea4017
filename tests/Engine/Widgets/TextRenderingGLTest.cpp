#include "WidgetGLRig.h"

#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/TextObject.h"
#include "Engine/Widgets/WidgetServices.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

struct SPoint {
    int x, y;
};

// Where a text drawn with the alignment lights the screen and where it leaves it dark.
struct SAlignmentCase {
    const char* name;
    int alignment;
    std::initializer_list<SPoint> lit;
    std::initializer_list<SPoint> dark;
};

// Text drawn through the GL renderer under the display, with the box font: every glyph is a
// solid box, so lit and dark pixels show where the text went.
class TextRenderingGL : public testing::Test {
protected:
    ~TextRenderingGL() override { SetShowActiveObjectsQuery(nullptr); }

    CTextObject* Text(const std::string& text, float x, float y, int alignment)
    {
        CTextObject* object = CreateTextObject((folder.Path() / "box.fnt").string(), text);
        object->SetXY(x, y);
        object->SetTextAlignment(alignment);
        return object;
    }
    void Frame() { w.Frame(); }
    bool Lit(SPoint p) const { return (rig.Pixel(p.x, p.y) & 0xFFFFFFu) != 0; }
    void ExpectLitAndDark(const char* label, std::initializer_list<SPoint> lit, std::initializer_list<SPoint> dark)
    {
        for (const SPoint& p : lit)
            EXPECT_TRUE(Lit(p)) << label << ": " << p.x << "," << p.y << " should be lit";
        for (const SPoint& p : dark)
            EXPECT_FALSE(Lit(p)) << label << ": " << p.x << "," << p.y << " should be dark";
    }
    static bool Near(uint32_t a, uint32_t b) { return ZAV::Test::CWidgetGLRig::Near(a, b); }

    ZAV::Test::CWidgetGLRig w{256, 128};
    ZAV::Test::CTempFolder& folder = w.folder;
    ZAV::Test::CLogCapture& log = w.log;
    ZAV::Test::CGLPlatformRig& rig = w.gl;
    ZAV::Test::CTestEngine& engine = w.engine;
};

TEST_F(TextRenderingGL, FreeTextIsPlacedByItsAlignmentBits)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    // "AAAA" is 40 wide and 20 high, each box 8 x 16 from 2 below the line's top.
    const SAlignmentCase cases[] = {
        {"left top", ALIGN_LEFT | ALIGN_TOP, {{104, 50}, {136, 50}}, {{96, 50}, {145, 50}, {104, 39}}},
        {"centre top", ALIGN_CENTER | ALIGN_TOP, {{84, 50}, {114, 50}}, {{76, 50}, {124, 50}}},
        {"right top", ALIGN_RIGHT | ALIGN_TOP, {{64, 50}, {94, 50}}, {{56, 50}, {104, 50}}},
        {"left middle", ALIGN_LEFT | ALIGN_MIDDLE, {{104, 40}}, {{104, 55}, {104, 30}}},
        {"left bottom", ALIGN_LEFT | ALIGN_BOTTOM, {{104, 30}}, {{104, 45}}},
    };
    for (const SAlignmentCase& c : cases) {
        CTextObject* text = Text("AAAA", 100, 40, c.alignment);
        Frame();
        ExpectLitAndDark(c.name, c.lit, c.dark);
        text->Destroy();
    }
}

TEST_F(TextRenderingGL, TheColourFadesWithTheParentsOpacityAndNothingIsDrawnAtZero)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CObject* parent = CreateObject();
    CTextObject* text = Text("AAAA", 10, 10, ALIGN_LEFT | ALIGN_TOP);
    text->AttachToDirectly(parent);
    text->SetColor(0xFF00FF00u);
    Frame();
    EXPECT_TRUE(Near(rig.Pixel(14, 20), 0xFF00FF00u)) << std::hex << rig.Pixel(14, 20);
    parent->SetOpacity(0.5f);
    Frame();
    EXPECT_TRUE(Near(rig.Pixel(14, 20), 0xFF007F00u)) << std::hex << rig.Pixel(14, 20);
    parent->SetOpacity(0.0f);
    Frame();
    EXPECT_FALSE(Lit({14, 20}));
    EXPECT_EQ(text->GetFont()->GetColor(), 0xFFFFFFFFu);
}

TEST_F(TextRenderingGL, BoxedTextWrapsOnceAndIsAlignedAndJustifiedInTheBox)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    // "AAAA AAAA AAAA" is 140 wide: in a box 100 wide it takes two lines, 90 and 40 wide.
    const SAlignmentCase cases[] = {
        {"left top", ALIGN_LEFT | ALIGN_TOP, {{14, 20}, {89, 20}, {14, 40}}, {{100, 20}, {60, 40}}},
        {"justified", ALIGN_JUSTIFY | ALIGN_TOP, {{14, 20}, {100, 20}, {14, 40}}, {{60, 40}}},
        {"centre bottom", ALIGN_CENTER | ALIGN_BOTTOM, {{20, 40}, {44, 60}}, {{14, 20}, {30, 60}}},
        {"right middle", ALIGN_RIGHT | ALIGN_MIDDLE, {{100, 30}, {104, 50}}, {{14, 30}, {60, 50}}},
    };
    for (const SAlignmentCase& c : cases) {
        CTextObject* text = Text("AAAA AAAA AAAA", 10, 10, c.alignment);
        text->SetBorderSize(100, 60);
        Frame();
        ExpectLitAndDark(c.name, c.lit, c.dark);
        EXPECT_EQ(text->GetWrappedText(), "AAAA AAAA\rAAAA") << c.name;
        Frame();
        ExpectLitAndDark(c.name, c.lit, c.dark);
        text->Destroy();
    }
}

TEST_F(TextRenderingGL, AWordTooWideForItsBoxIsDrawnShrunkInEveryFrameWhileTheScaleStays)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTextObject* text = Text("AAAAAAAA", 10, 10, ALIGN_LEFT | ALIGN_TOP);
    text->SetBorderSize(40, 40);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        ExpectLitAndDark("shrunk", {{47, 15}}, {{60, 15}, {47, 25}});
        EXPECT_EQ(text->GetScale(), 1.0f);
    }
    // A new scale from the script wraps again.
    text->SetScale(0.25f);
    Frame();
    ExpectLitAndDark("quarter", {{29, 13}}, {{33, 13}});
}

// A wrap starts from the scale the script set: after one to a width no letter fits, which leaves
// the text at the smallest scale that shows, a wrap at a sane width draws it as before. A box
// that narrow shrinks the drawing alike, once reported, and a wider box brings it back.
TEST_F(TextRenderingGL, AfterAWrapIntoATinyWidthASaneOneShowsTheTextAsBefore)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    const std::initializer_list<SPoint> letters = {{15, 20}, {55, 20}, {85, 20}};
    const std::initializer_list<SPoint> beyond = {{95, 20}, {50, 40}};
    CTextObject* text = Text("AAAAAAAA", 10, 10, ALIGN_LEFT | ALIGN_TOP);
    Frame();
    ExpectLitAndDark("before", letters, beyond);
    for (const double tiny : {1.1754944e-38, 1.2e-38, 0.5, 5.0}) {
        SCOPED_TRACE(tiny);
        text->WrapStringByWidth("AAAAAAAA", {tiny}, true, "\n");
        EXPECT_GT(text->GetScale(), 0.0f);
        EXPECT_LT(text->GetScale(), 0.1f);
        Frame();
        ExpectLitAndDark("tiny", {}, letters);
        text->WrapStringByWidth("AAAAAAAA", {500}, true, "\n");
        EXPECT_EQ(text->GetScale(), 1.0f);
        Frame();
        ExpectLitAndDark("sane", letters, beyond);
    }

    const std::size_t errorsBefore = ZAV::Test::ErrorLineCount(log.Text());
    text->SetBorderSize(0.5f, 40);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        ExpectLitAndDark("tiny box", {}, letters);
    }
    EXPECT_EQ(ZAV::Test::ErrorLineCount(log.Text()), errorsBefore + 1) << log.Text();
    EXPECT_EQ(text->GetScale(), 1.0f);
    text->SetBorderSize(200, 40);
    Frame();
    ExpectLitAndDark("wide box", letters, beyond);
}

TEST_F(TextRenderingGL, AutoScalingShrinksFreeTextForTheDrawingOnly)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTextObject* text = Text("AAAAAAAA", 10, 10, ALIGN_LEFT | ALIGN_TOP);
    text->EnableAutoScaling(40, 0);
    Frame();
    ExpectLitAndDark("auto", {{47, 15}}, {{60, 15}, {47, 25}});
    EXPECT_EQ(text->GetScale(), 1.0f);
    EXPECT_EQ(text->GetFont()->GetScale(), 1.0f);
    // Boxed text ignores it and says so.
    text->SetBorderSize(200, 40);
    Frame();
    EXPECT_TRUE(log.Contains("TextObject(205): AutoScaling allowed only if border size not set."));
}

TEST_F(TextRenderingGL, TheBackgroundRectangleSpansTheTextWithRoomLeftAndRight)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTextObject* text = Text("AA", 50, 50, ALIGN_LEFT | ALIGN_TOP);
    text->SetShowBackground(true);
    text->SetBackgroundColor(0xFF0000FFu);
    Frame();
    EXPECT_TRUE(Near(rig.Pixel(47, 51), 0xFF0000FFu));
    EXPECT_TRUE(Near(rig.Pixel(74, 69), 0xFF0000FFu));
    EXPECT_TRUE(Near(rig.Pixel(54, 60), 0xFFFFFFFFu));
    ExpectLitAndDark("background", {}, {{44, 55}, {77, 55}, {60, 48}, {60, 71}});
}

TEST_F(TextRenderingGL, JustifiedFreeTextIsReportedEachFrameAndDrawnUnjustified)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    Text("AAAA", 100, 40, ALIGN_JUSTIFY | ALIGN_TOP);
    Frame();
    Frame();
    const std::string text = log.Text();
    const std::string message = "TextObject(124): ALIGN_JUSTIFY allowed only if border size was set";
    const std::size_t first = text.find(message);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find(message, first + 1), std::string::npos);
    ExpectLitAndDark("justify", {{104, 50}}, {{96, 50}});
}

TEST_F(TextRenderingGL, ATurnedTextTurnsAboutItsPositionAndLeavesNoTurnBehind)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTextObject* turned = Text("AAAA", 100, 60, ALIGN_LEFT | ALIGN_TOP);
    turned->SetAngle(90);
    CTextObject* plain = Text("AAAA", 10, 100, ALIGN_LEFT | ALIGN_TOP);
    plain->SetZ(1);
    Frame();
    // Unturned, the first text would cover 100 to 140 across; turned a quarter it runs along
    // the vertical through its position, one way or the other.
    EXPECT_FALSE(Lit({136, 70}));
    EXPECT_NE(Lit({110, 40}), Lit({90, 80}));
    ExpectLitAndDark("drawn after", {{14, 110}, {44, 110}}, {{54, 110}});
}

TEST_F(TextRenderingGL, TheDebugDisplayShowsTheWrapBox)
{
    SKIP_WITHOUT_GL_PLATFORM(rig);
    CTextObject* text = Text("A", 10, 10, ALIGN_LEFT | ALIGN_TOP);
    text->SetBorderSize(100, 60);
    Frame();
    EXPECT_FALSE(Lit({80, 50}));
    SetShowActiveObjectsQuery([] { return true; });
    Frame();
    EXPECT_TRUE(Near(rig.Pixel(80, 50), 0xFF333333u)) << std::hex << rig.Pixel(80, 50);
}

} // namespace
} // namespace ZAV
