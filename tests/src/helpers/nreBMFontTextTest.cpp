/*
 * Checks CBMFont's measuring and drawing against a fixture font whose glyphs go to a recording
 * engine that keeps every quad it is given. Each test gets a fresh fixture: a temporary folder, a
 * platform over it, that platform's engine, and a font built from BMFontFixture() over one 256 x
 * 128 texture. Widths and heights come from GetStringWidth and GetStringHeight. Drawing is checked
 * through the corners and texture coordinates of the recorded quads, which are kept in the order
 * the glyphs were drawn. Log capture shows that faults are reported, and reported only once when
 * the same text is drawn again and again.
 */
#include "helpers/BMFont.h"

#include "support/FontFixtures.h"
#include "support/LogCapture.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Slack for EXPECT_NEAR on corners moved by incline or rotation; every other check uses
// EXPECT_FLOAT_EQ.
constexpr float kTolerance = 1e-4f;
// Width of the page texture added below; a normalised tx times this gives the pixel on the page.
constexpr float kPageWidth = 256.0f;
// Left edges of the fixture's glyph rectangles on the page.
constexpr float kRectA = 0.0f;
constexpr float kRectB = 10.0f;
// A quad whose RectLeft is 30 shows the fallback glyph, which is how missing and undecodable
// characters are recognised below.
constexpr float kRectFallback = 30.0f;

// One four-byte UTF-8 character, outside the 16-bit range of glyph codes.
#define EMOJI "\xF0\x9F\x98\x80" // U+1F600

// Fixture metrics the expectations rely on: A advances 10 with offset (1, 2) and size 10 x 12, B
// advances 8 with no x offset, the pair AB kerns by -2, a space advances 5, the fallback 6, and a
// line is 20 tall.
class BMFontTextTest : public ::testing::Test {
protected:
    // The page rectangle a quad shows, by its left edge.
    static float RectLeft(const nreQuad& quad) { return quad.v[0].tx * kPageWidth; }
    // The tests read v[0] as the top-left corner and v[2] as the bottom-right one; without incline
    // or rotation these give the glyph's box.
    static float Left(const nreQuad& quad) { return quad.v[0].x; }
    static float Top(const nreQuad& quad) { return quad.v[0].y; }
    static float Right(const nreQuad& quad) { return quad.v[2].x; }

    // Counts matches of part, overlapping ones included, because each search restarts one past the
    // previous hit; used to prove a report appears exactly once.
    size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // Members are built in declaration order: folder, then the platform rooted in it, then its
    // engine, then the font, whose texture must come from that engine.
    CTempFolder folder;
    CQuadRecordingPlatform platform{folder.Path()};
    CQuadRecordingNRE& nre = platform.Instance();
    // The font's single page is a blank texture added to the recording engine, so nothing is
    // loaded from disk.
    CBMFont font{BMFontFixture(), {nre.AddTexture(256, 128)}};
    // Live view of the engine's recorded quads; tests clear nre.quads between drawings to look at
    // one drawing at a time.
    const std::vector<nreQuad>& quads = nre.quads;
};

TEST_F(BMFontTextTest, WidthIsTheFirstLineOrTheWidestWithKerningTrackingAndScale)
{
    struct Case {
        const char* name;
        std::string text;
        bool allLines;
        float scale;
        float tracking;
        float width;
    };
    // Widths follow from the fixture metrics; for example, tracking 1 at scale 2 gives ((10 + 1) +
    // (8 + 1) - 2) * 2 = 36, so tracking is added after each glyph before the sum is scaled.
    const Case cases[] = {
        {"kerning between A and B", "AB", false, 1, 0, 10 + 8 - 2},
        {"first line only", "AB\nABAB", false, 1, 0, 16},
        {"widest line", "AB\nABAB", true, 1, 0, 32},
        {"a carriage return ends a line too", "AB\rABAB", true, 1, 0, 32},
        {"space advance", "A B", false, 1, 0, 23},
        {"missing glyph measured as the fallback", "AxB", false, 1, 0, 24},
        {"character beyond 16 bits measured as the fallback", "A" EMOJI "B", false, 1, 0, 24},
        {"invalid UTF-8 measured as the fallback",
         "A\xFF"
         "B",
         false, 1, 0, 24},
        {"tracking after every glyph, everything scaled", "AB", false, 2, 1, ((10 + 1) + (8 + 1) - 2) * 2},
        {"empty text", "", true, 1, 0, 0},
    };
    // Scale and tracking stay set on the font, so each case sets both instead of inheriting them
    // from the case before.
    for (const Case& c : cases) {
        font.SetScale(c.scale);
        font.SetTracking(c.tracking);
        EXPECT_FLOAT_EQ(font.GetStringWidth(c.text, c.allLines), c.width) << c.name;
    }
}

TEST_F(BMFontTextTest, HeightCountsLineFeedsWhileRectLayoutCountsSpacingOnEveryLine)
{
    font.SetSpacing(1.5f);
    font.SetScale(2.0f);
    // One line is the 20-pixel line height times scale 2; spacing plays no part for the first
    // line.
    EXPECT_FLOAT_EQ(font.GetStringHeight("A"), 40.0f);
    // Each further line adds spacing * line height * scale: 40 + 2 * (1.5 * 20 * 2) = 160.
    EXPECT_FLOAT_EQ(font.GetStringHeight("A\nA\nA"), 40.0f + 1.5f * 40.0f * 2.0f);
    float textHeight = 0.0f;
    font.RenderInRect(0, 0, 1000, 1000, ALIGN_LEFT, "A\nA\nA", &textHeight);
    // RenderInRect reports 180 instead, 3 lines of 20 * 1.5 * 2, because it applies the spacing to
    // the first line too.
    EXPECT_FLOAT_EQ(textHeight, 3 * 20 * 1.5f * 2);

    font.SetScale(1.0f);
    font.SetSpacing(-1.0f);
    // Spacing -1 still moves the second line down a full 20: 20 + 20 = 40.
    EXPECT_FLOAT_EQ(font.GetStringHeight("A\nA"), 40.0f) << "line spacing counts by its size";
}

TEST_F(BMFontTextTest, CarriageReturnsEndLinesAlikeWhenMeasuringAndDrawing)
{
    // "\r", "\n" and "\r\n" each end one line: no "?" is drawn for them, the lines sit where the
    // height says, and a right-aligned line starts where its measured width puts it.
    for (const char* text : {"AB\rAB", "AB\nAB", "AB\r\nAB"}) {
        // Failures are labelled with the escaped text, since the cases differ only in control
        // characters.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        nre.quads.clear();
        EXPECT_FLOAT_EQ(font.GetStringHeight(text), 40.0f);
        EXPECT_FLOAT_EQ(font.GetStringWidth(text, false), 16.0f);
        // Right-aligned at x 100: both lines are 16 wide, so their first quads must share a left
        // edge.
        font.Render(100, 0, ALIGN_RIGHT, text);
        // Four quads means only the A and B of each line; a line break drawn as a glyph would add
        // a fifth.
        ASSERT_EQ(quads.size(), 4u);
        for (const nreQuad& quad : quads)
            EXPECT_NE(RectLeft(quad), kRectFallback);
        // The second line's A sits one 20-pixel line below the first.
        EXPECT_FLOAT_EQ(Top(quads[2]) - Top(quads[0]), 20.0f);
        EXPECT_FLOAT_EQ(Left(quads[2]), Left(quads[0]));
    }
    // Four lines, the last one empty: \r, \r and \r\n each end one line, so the height is 20 + 3 *
    // 20 = 80, and \r\n is not counted as two breaks.
    EXPECT_FLOAT_EQ(font.GetStringHeight("A\r\rA\r\n"), 80.0f);
}

TEST_F(BMFontTextTest, PageWhoseFileIsMissingDrawsNothingForItsGlyphsAndIsReportedOnce)
{
    // This platform loads no texture from a file, so the page of a descriptor read from disk is
    // missing.
    CLogCapture log;
    // The descriptor names gone.png, which is never written to the folder.
    const auto path = folder.Write("fonts/font.fnt", BMFontFixture("gone.png"));
    CBMFont fromFile(path.wstring());
    // The missing page is reported once, while the font is being built.
    EXPECT_EQ(Occurrences(log.Text(), "gone.png - texture not found."), 1u);
    fromFile.Render(0, 0, ALIGN_LEFT, "AB AB");
    fromFile.RenderInRect(0, 0, 100, 100, ALIGN_JUSTIFY, "AB AB");
    // Glyphs on the missing page are skipped by both Render and RenderInRect, justified text
    // included.
    EXPECT_TRUE(quads.empty());
    EXPECT_FLOAT_EQ(fromFile.GetStringWidth("AB", false), 16.0f) << "the glyphs still take their room";
    // Drawing does not report the missing page again.
    EXPECT_EQ(Occurrences(log.Text(), "gone.png - texture not found."), 1u);
}

TEST_F(BMFontTextTest, GlyphsArePlacedByOffsetAdvanceAndKerning)
{
    font.Render(100, 50, ALIGN_LEFT, "AB");
    ASSERT_EQ(quads.size(), 2u);
    // A's offset (1, 2) and size 10 x 12, taken from the pen at (100, 50).
    EXPECT_FLOAT_EQ(Left(quads[0]), 101);
    EXPECT_FLOAT_EQ(Top(quads[0]), 52);
    EXPECT_FLOAT_EQ(Right(quads[0]), 111);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 64);
    EXPECT_FLOAT_EQ(RectLeft(quads[0]), kRectA);
    // B starts at 100 + 10 - 2, which is A's advance less the AB kerning.
    EXPECT_FLOAT_EQ(Left(quads[1]), 108);
    EXPECT_FLOAT_EQ(RectLeft(quads[1]), kRectB);
    // The bottom-right texture coordinate ends 8 pixels into B's rectangle, which is B's width.
    EXPECT_FLOAT_EQ(quads[1].v[2].tx * kPageWidth, kRectB + 8);
}

TEST_F(BMFontTextTest, ScaleAppliesToOffsetsSizesAdvancesAndKerning)
{
    // At scale 2 every metric doubles: offset (2, 4), size 20 x 24, and B at (10 - 2) * 2 = 16.
    font.SetScale(2.0f);
    font.Render(0, 0, ALIGN_LEFT, "AB");
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(Left(quads[0]), 2);
    EXPECT_FLOAT_EQ(Top(quads[0]), 4);
    EXPECT_FLOAT_EQ(Right(quads[0]), 22);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 28);
    EXPECT_FLOAT_EQ(Left(quads[1]), 16);
}

TEST_F(BMFontTextTest, HorizontalAlignmentPlacesEveryLine)
{
    struct Case {
        const char* name;
        int align;
        float firstLineLeft;
        float secondLineLeft;
    };
    // "AB" is 16 wide, "ABAB" 32; the text is drawn at x = 200.
    const Case cases[] = {
        {"left", ALIGN_LEFT, 200, 200},
        {"unknown horizontal values mean left", 0x03, 200, 200},
        {"right: both lines end at x", ALIGN_RIGHT, 184, 168},
        {"centre", ALIGN_CENTER, 192, 184},
        {"vertical values do not move a drawn line", ALIGN_RIGHT | ALIGN_BOTTOM, 184, 168},
    };
    // Expected edges: right gives 200 - 16 and 200 - 32, centre gives 200 - 8 and 200 - 16, and
    // 0x03 is not a horizontal value the font knows, so it falls back to left.
    for (const Case& c : cases) {
        nre.quads.clear();
        font.Render(200, 0, c.align, "AB\nABAB");
        ASSERT_EQ(quads.size(), 6u) << c.name;
        // Subtracting A's x offset of 1 gives each line's pen position.
        EXPECT_FLOAT_EQ(Left(quads[0]) - 1, c.firstLineLeft) << c.name;
        EXPECT_FLOAT_EQ(Left(quads[2]) - 1, c.secondLineLeft) << c.name;
        // The second line's A is one line of 20 lower, plus its y offset 2, for every alignment,
        // the one with ALIGN_BOTTOM included.
        EXPECT_FLOAT_EQ(Top(quads[2]), 20 + 2) << c.name;
        // Only plain ALIGN_RIGHT checks B's right edge: 184 + 8 for the pen, 8 for B's width,
        // ending at 200 on both lines.
        if (c.align == ALIGN_RIGHT) {
            EXPECT_FLOAT_EQ(Right(quads[1]), 200) << c.name;
            EXPECT_FLOAT_EQ(Right(quads[5]), 200) << c.name;
        }
    }
}

TEST_F(BMFontTextTest, JustifiedTextTakesThePadsOfItsLine)
{
    // Captured to show that the second line's missing pad pair is not logged as an error.
    CLogCapture log;
    // Spaces take the first pad, other glyphs the second; the second line has no pair.
    font.RenderText(0, 0, ALIGN_JUSTIFY, "A B\nAB", {{3.0f, 1.0f}});
    // Five quads, because the space is drawn as a quad too.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_FLOAT_EQ(Left(quads[0]), 1);
    EXPECT_FLOAT_EQ(Left(quads[1]), 11) << "space after A and its pad";
    // The space sits at A's advance 10 + letter pad 1 = 11, and B at 11 + space advance 5 + space
    // pad 3 = 19.
    EXPECT_FLOAT_EQ(Left(quads[2]), 19) << "B after the space and its pad";
    EXPECT_FLOAT_EQ(Left(quads[3]), 1);
    // 8 = 10 - 2, the plain advance with kerning.
    EXPECT_FLOAT_EQ(Left(quads[4]), 8) << "a line without its pair is drawn without pads";
    EXPECT_FALSE(log.Contains("Error:")) << log.Text();
}

TEST_F(BMFontTextTest, JustifiedWithZeroPadsOrNoneDrawsLikeLeft)
{
    font.Render(5, 5, ALIGN_LEFT, "A B\nAB");
    // Left-aligned drawing is the reference; it is copied because the recording is cleared next.
    const std::vector<nreQuad> left = quads;
    nre.quads.clear();
    // Zero pads for both lines must match left alignment quad for quad.
    font.RenderText(5, 5, ALIGN_JUSTIFY, "A B\nAB", {{0.0f, 0.0f}, {0.0f, 0.0f}});
    ASSERT_EQ(quads.size(), left.size());
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_FLOAT_EQ(Left(quads[i]), Left(left[i])) << i;

    CLogCapture log;
    nre.quads.clear();
    // An empty pad list logs an assertion, and drawing still goes on as if the text were
    // left-aligned.
    font.RenderText(5, 5, ALIGN_JUSTIFY, "A B\nAB", {});
    EXPECT_TRUE(log.Contains("Assertion failed: (!justificationPaddingForLetterPerLine.empty())")) << log.Text();
    ASSERT_EQ(quads.size(), left.size());
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_FLOAT_EQ(Left(quads[i]), Left(left[i])) << i;
}

TEST_F(BMFontTextTest, KerningNeverAppliesAcrossALineBreak)
{
    font.Render(0, 0, ALIGN_LEFT, "A\nB");
    ASSERT_EQ(quads.size(), 2u);
    // B starts at 0: no AB kerning applies across the break, and B has no x offset.
    EXPECT_FLOAT_EQ(Left(quads[1]), 0);
}

TEST_F(BMFontTextTest, MissingGlyphDrawsTheFallbackOrNothing)
{
    // x has no glyph in the fixture, so the fallback, with advance 6, is drawn in its place.
    font.Render(0, 0, ALIGN_LEFT, "AxB");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(RectLeft(quads[1]), kRectFallback);
    // The fallback starts right after A's advance of 10, with no kerning, and B follows at 10 + 6
    // = 16.
    EXPECT_FLOAT_EQ(Left(quads[1]), 10);
    EXPECT_FLOAT_EQ(Left(quads[2]), 16);

    nre.quads.clear();
    // Same metrics, but with no fallback glyph.
    CBMFont bare(BMFontFixtureWithoutFallback(), {nre.AddTexture(256, 128)});
    bare.Render(0, 0, ALIGN_LEFT, "AxB");
    ASSERT_EQ(quads.size(), 2u) << "nothing is drawn for the missing glyph";
    // Drawing and measuring agree on the room left for x: B's left edge is the total width less
    // B's advance of 8.
    EXPECT_FLOAT_EQ(Left(quads[1]), bare.GetStringWidth("AxB", false) - 8) << "drawing agrees with measuring";
}

TEST_F(BMFontTextTest, CharacterBeyondSixteenBitsDrawsTheFallbackAndIsReportedOnce)
{
    CLogCapture log;
    // Drawing the same text three times shows the report is not repeated on each drawing.
    for (int frame = 0; frame < 3; ++frame) {
        nre.quads.clear();
        ASSERT_NO_THROW(font.Render(0, 0, ALIGN_LEFT, "A" EMOJI "B"));
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(RectLeft(quads[1]), kRectFallback);
        EXPECT_FLOAT_EQ(Left(quads[2]), 16) << "the text goes on after the character";
    }
    // Measuring the character on its own must not throw either.
    EXPECT_NO_THROW(font.GetStringWidth(EMOJI, true));
    // Across three drawings and one measurement, exactly one report names the code point.
    EXPECT_EQ(Occurrences(log.Text(), "U+1F600"), 1u) << log.Text();
}

TEST_F(BMFontTextTest, InvalidUtf8DrawsTheFallbackAndIsReportedOnceWhenDrawn)
{
    CLogCapture log;
    // Measuring comes first and logs nothing for the bad byte.
    font.GetStringWidth("A\xFF"
                        "B",
                        true);
    EXPECT_FALSE(log.Contains("replacementFlag")) << "measuring replaces quietly";
    for (int frame = 0; frame < 3; ++frame) {
        nre.quads.clear();
        font.Render(0, 0, ALIGN_LEFT,
                    "A\xFF"
                    "B");
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(RectLeft(quads[1]), kRectFallback);
    }
    // Only drawing logs the replacement assertion, and only once over three drawings.
    EXPECT_EQ(Occurrences(log.Text(), "Assertion failed: (!replacementFlag)"), 1u) << log.Text();
}

TEST_F(BMFontTextTest, InclineSlantsTheTopOfEachGlyphForOneDrawing)
{
    CLogCapture log;
    // Incline 4 shifts the top corners right by 4 and leaves the bottom corners where they are.
    font.SetIncline(4.0f);
    font.Render(0, 0, ALIGN_LEFT, "A B");
    ASSERT_EQ(quads.size(), 3u);
    const nreQuad& a = quads[0];
    EXPECT_NEAR(a.v[0].x, 1 + 4, kTolerance) << "top left moves by the incline";
    EXPECT_NEAR(a.v[1].x, 11 + 4, kTolerance) << "top right moves by the incline";
    EXPECT_NEAR(a.v[2].x, 11, kTolerance) << "bottom right stays";
    EXPECT_NEAR(a.v[3].x, 1, kTolerance) << "bottom left stays";
    EXPECT_FALSE(log.Contains("Error:")) << "the empty space glyph takes no mesh\n" << log.Text();

    // At scale 2, A's top left moves to 2 + 4 * 2 = 10.
    font.SetScale(2.0f);
    nre.quads.clear();
    font.Render(0, 0, ALIGN_LEFT, "A");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].v[0].x, 2 + 8, kTolerance) << "the incline is in texture pixels, scaled with the glyph";

    // Setting the incline back to 0 gives plain quads again, with the top left at the scaled
    // offset 2.
    font.SetIncline(0.0f);
    nre.quads.clear();
    font.Render(0, 0, ALIGN_LEFT, "A");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].v[0].x, 2, kTolerance) << "no mesh is left behind";
}

TEST_F(BMFontTextTest, RotationTurnsEachGlyphAboutItsPositionWhileTheLineStaysLevel)
{
    // At 90 degrees each glyph turns about its first corner (1, 2): the 10-long top edge runs
    // downward and the 12-tall left edge runs to the left.
    font.SetRotation(90.0f);
    font.Render(0, 0, ALIGN_LEFT, "AB");
    ASSERT_EQ(quads.size(), 2u);
    const nreQuad& a = quads[0];
    EXPECT_NEAR(a.v[0].x, 1, kTolerance);
    EXPECT_NEAR(a.v[0].y, 2, kTolerance);
    EXPECT_NEAR(a.v[1].x, 1, kTolerance) << "the top edge now points down";
    EXPECT_NEAR(a.v[1].y, 2 + 10, kTolerance);
    EXPECT_NEAR(a.v[3].x, 1 - 12, kTolerance);
    EXPECT_NEAR(a.v[3].y, 2, kTolerance);
    // B's first corner is at x 10 - 2 = 8 and at A's height of 2, so the pen still moves along a
    // level line.
    EXPECT_NEAR(quads[1].v[0].x, 8, kTolerance);
    EXPECT_NEAR(quads[1].v[0].y, 2, kTolerance);
}

TEST_F(BMFontTextTest, ShadowIsDrawnFirstInBlackOfTheSameOpacity)
{
    // Alpha C0 is kept for the shadow, while the colour bits are dropped to black.
    font.SetColor(0xC0123456);
    font.RenderWithShadow(10, 10, ALIGN_LEFT, "A");
    ASSERT_EQ(quads.size(), 2u);
    // The shadow is A moved by (1, 1) from (11, 12), and it is drawn before the text.
    EXPECT_FLOAT_EQ(Left(quads[0]), 12);
    EXPECT_FLOAT_EQ(Top(quads[0]), 13);
    EXPECT_EQ(quads[0].v[0].col, 0xC0000000u);
    EXPECT_FLOAT_EQ(Left(quads[1]), 11);
    EXPECT_EQ(quads[1].v[0].col, 0xC0123456u);
    // After the shadow pass the font's own colour is back in place.
    EXPECT_EQ(font.GetColor(), 0xC0123456u);
}

} // namespace
