/*
 * Checks how the font lays text out in a rectangle and splits it into lines. It covers wrapping at
 * spaces, justification, words wider than the rectangle, carriage returns against line feeds,
 * placement by the alignment flags, and the line-break rules for CJK punctuation. Each glyph drawn
 * through the recording instance is kept as a quad, so the tests read positions straight from the
 * quads' vertices. Quads build up across calls, so a test that renders twice clears them in
 * between.
 */
#include "helpers/BMFont.h"
#include "helpers/nreTextLayout.h"

#include "Strings/LineSplitting.h"
#include "Strings/nreUnicode.h"
#include "support/FontFixtures.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using Strings = std::vector<std::string>;

// The fixture's ideographs and marks, 20 pixels wide each.
#define ONE "\xE4\xB8\x80"          // U+4E00
#define TWO "\xE4\xBA\x8C"          // U+4E8C
#define COMMA "\xE3\x80\x81"        // U+3001
#define FULL_STOP "\xE3\x80\x82"    // U+3002
#define OPEN_CORNER "\xE3\x80\x8C"  // U+300C
#define CLOSE_CORNER "\xE3\x80\x8D" // U+300D
#define SMALL_A "\xE3\x81\x81"      // U+3041, measured as the 6-pixel fallback

class TextLayoutTest : public ::testing::Test {
protected:
    // Left and Top read vertex 0 of a quad and Right reads vertex 2, which is enough to check a
    // glyph's pen line and its horizontal span.
    static float Left(const nreQuad& quad) { return quad.v[0].x; }
    static float Top(const nreQuad& quad) { return quad.v[0].y; }
    static float Right(const nreQuad& quad) { return quad.v[2].x; }

    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    CQuadRecordingNRE& nre = platform.Instance();
    CBMFont font{BMFontFixture(), {nre.AddTexture(256, 128)}};
    // A reference to the recording's own list, so it shows every quad drawn since nre.quads was
    // last cleared.
    const std::vector<nreQuad>& quads = nre.quads;
};

// "AB AB" is 37 wide, "AB AB AB" 58: a width of 40 holds two words but not three.
TEST_F(TextLayoutTest, WordsThatDoNotFitStartTheNextLine)
{
    float textHeight = 0.0f;
    font.RenderInRect(0, 0, 40, 100, ALIGN_LEFT, "AB AB AB AB", &textHeight);
    EXPECT_FLOAT_EQ(textHeight, 2 * 20);
    // The text has 8 letters and 3 spaces, and 10 quads means 2 of the spaces are drawn. The first
    // line draws quads 0 to 4 ("AB AB"), and the second line starts at quad 5.
    ASSERT_EQ(quads.size(), 10u) << "the space at the break is not drawn";
    EXPECT_FLOAT_EQ(Top(quads[4]), 2);
    EXPECT_FLOAT_EQ(Left(quads[5]), 1) << "the third word begins the second line";
    EXPECT_FLOAT_EQ(Top(quads[5]), 20 + 2);
}

TEST_F(TextLayoutTest, JustifySpreadsTheFreeWidthHalfOverSpacesAndHalfOverLetters)
{
    font.RenderInRect(0, 0, 40, 100, ALIGN_JUSTIFY, "AB AB AB AB");
    // Free width is 40 - 37 = 3. Half of it (1.5) goes to the line's one space and half to its
    // four letters, 1.5 / 4 = 0.375 each.
    ASSERT_EQ(quads.size(), 10u);
    // Free width 3: 1.5 for the one space, 0.375 for each of the four letters.
    EXPECT_FLOAT_EQ(Left(quads[1]), 10 + 0.375f - 2);
    EXPECT_FLOAT_EQ(Left(quads[2]), 10 + 0.375f - 2 + 8 + 0.375f) << "the space";
    EXPECT_FLOAT_EQ(Right(quads[4]), 40 - 0.375f) << "the line ends at the width with its last pad";
    // Quad 6 is the B of the last line, which stays at its plain offset of 8 as in an unjustified
    // line.
    EXPECT_FLOAT_EQ(Left(quads[6]), 8) << "the last line is not widened";
}

TEST_F(TextLayoutTest, WordWiderThanTheRectangleHasALineOfItsOwn)
{
    float textHeight = 0.0f;
    // The lines are "A", "ABABAB" and "B". The spaces at both breaks are not drawn, which gives 1
    // + 6 + 1 = 8 quads.
    font.RenderInRect(0, 0, 20, 100, ALIGN_JUSTIFY, "A ABABAB B", &textHeight);
    EXPECT_FLOAT_EQ(textHeight, 3 * 20);
    ASSERT_EQ(quads.size(), 8u);
    for (size_t i = 1; i <= 6; ++i)
        EXPECT_FLOAT_EQ(Top(quads[i]), 22) << i;
    // Quad 2 is the first B of the overfull word and keeps the plain offset of 8, so no negative
    // padding is applied.
    EXPECT_FLOAT_EQ(Left(quads[2]), 8) << "an overfull line is not squeezed";
    EXPECT_FLOAT_EQ(Top(quads[7]), 42);
}

TEST_F(TextLayoutTest, CarriageReturnBreaksTheLineAndIsWidenedWhenJustified)
{
    font.RenderInRect(0, 0, 30, 100, ALIGN_JUSTIFY, "AB\rAB");
    ASSERT_EQ(quads.size(), 4u);
    // Free width is 14 and the line has two letters, so each gets a pad of 7. The line then ends 7
    // short of the width, as in the space-broken case.
    EXPECT_FLOAT_EQ(Right(quads[1]), 30 - 7) << "free width 14 over two letters";
    EXPECT_FLOAT_EQ(Top(quads[2]), 22);
    EXPECT_FLOAT_EQ(Left(quads[3]), 8);

    nre.quads.clear();
    font.Render(0, 0, ALIGN_LEFT, "AB\rAB");
    // Render has no rectangle, so this checks that the carriage return breaks lines outside the
    // rectangle layout as well.
    ASSERT_EQ(quads.size(), 4u) << "drawn directly, the carriage return ends the line too";
    EXPECT_FLOAT_EQ(Top(quads[2]), 22);
}

TEST_F(TextLayoutTest, LineFeedEndsALineThatIsNotWidened)
{
    font.RenderInRect(0, 0, 30, 100, ALIGN_JUSTIFY, "AB\nAB");
    ASSERT_EQ(quads.size(), 4u);
    // Both B quads sit at the plain offset of 8, so neither the line closed by the line feed nor
    // the last line is widened.
    EXPECT_FLOAT_EQ(Left(quads[1]), 8);
    EXPECT_FLOAT_EQ(Left(quads[3]), 8);
}

TEST_F(TextLayoutTest, RectanglePlacesTheBlockByBothAlignmentValues)
{
    struct Case {
        const char* name;
        int align;
        float lineEnd; // right edge of the first line's last glyph
        float top;     // top of the first line's pen
    };
    // Two lines "AB" in a 100 x 100 rectangle at (10, 20); the block is 40 high.
    const Case cases[] = {
        {"left, top", ALIGN_LEFT, 10 + 16, 20},
        {"right", ALIGN_RIGHT, 110, 20},
        {"centre", ALIGN_CENTER, 60 + 8, 20},
        {"bottom", ALIGN_LEFT | ALIGN_BOTTOM, 26, 20 + 100 - 40},
        {"vertical centre", ALIGN_LEFT | ALIGN_VCENTER, 26, 20 + 30},
        {"other vertical values mean top", ALIGN_LEFT | 0x10, 26, 20},
    };
    for (const Case& c : cases) {
        nre.quads.clear();
        // Two lines of "AB" make a block 40 high, leaving 60 of the 100. Bottom alignment puts the
        // block's top at 20 + 60, and vertical centring at 20 + 30. Horizontally, the line's ink
        // is 16 wide, so right alignment ends it at 110 and centring ends it at 60 + 8.
        font.RenderInRect(10, 20, 100, 100, c.align, "AB\nAB");
        ASSERT_EQ(quads.size(), 4u) << c.name;
        EXPECT_FLOAT_EQ(Right(quads[1]), c.lineEnd) << c.name;
        // Glyphs sit 2 below their line's top, so subtracting 2 gives back the top of the pen.
        EXPECT_FLOAT_EQ(Top(quads[0]) - 2, c.top) << c.name;
    }
}

TEST_F(TextLayoutTest, LinesAreFilledGreedilyWithWrapUnits)
{
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        Strings lines;
    };
    const Case cases[] = {
        {"empty text", "", 100, {}},
        {"the line keeps the space at which it breaks", "AB AB", 25, {"AB ", "AB"}},
        {"a space that does not fit begins the next line", "AB AB", 16, {"AB", " ", "AB"}},
        {"a line feed closes its line", "AB\nAB", 100, {"AB\n", "AB"}},
        {"an empty line is a line feed alone", "AB\n\nAB", 100, {"AB\n", "\n", "AB"}},
        {"a unit wider than the limit is a line of its own", "ABABAB AB", 21, {"ABABAB", " AB"}},
        {"a full stop stays with the ideograph before it", ONE TWO ONE FULL_STOP, 40, {ONE TWO, ONE FULL_STOP}},
        {"an opening bracket moves with the ideograph after it", ONE OPEN_CORNER TWO, 40, {ONE, OPEN_CORNER TWO}},
        {"a Latin word and an ideograph may part", "AB" ONE, 20, {"AB", ONE}},
        {"a Latin word keeps the ideographic comma", "AB" COMMA, 20, {"AB" COMMA}},
    };
    // Each case compares the whole list of lines, so a separator's placement (end of one line or
    // start of the next) is checked as well as the break points.
    for (const Case& c : cases)
        EXPECT_EQ(font.SplitTextToLines(c.text, c.maxWidth), c.lines) << c.name;
}

TEST_F(TextLayoutTest, NoLineStartsWithAClosingMarkOrEndsWithAnOpeningOne)
{
    const std::string text = OPEN_CORNER ONE TWO CLOSE_CORNER ONE SMALL_A TWO COMMA ONE FULL_STOP OPEN_CORNER TWO
        ONE CLOSE_CORNER FULL_STOP "AB" ONE SMALL_A COMMA TWO OPEN_CORNER ONE CLOSE_CORNER;
    // Runs 61 widths from 20 to 200 in steps of 3, so breaks land next to every mark in the text
    // at least once.
    for (float maxWidth = 20; maxWidth <= 200; maxWidth += 3) {
        const Strings lines = font.SplitTextToLines(text, maxWidth);
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
            // CanStartLine and CanEndLine take one UTF-16 unit. Every character here lies in the
            // Basic Multilingual Plane, so each is exactly one unit.
            const std::u16string units = Utf8ToUtf16(line);
            ASSERT_FALSE(units.empty());
            EXPECT_TRUE(CanStartLine(units.front())) << "width " << maxWidth << ": line \"" << line << "\"";
            EXPECT_TRUE(CanEndLine(units.back())) << "width " << maxWidth << ": line \"" << line << "\"";
        }
        // Joining the lines must give back the text exactly, which shows no character is dropped
        // or repeated at a break.
        EXPECT_EQ(joined, text) << "width " << maxWidth;
    }
}

} // namespace
