/*
 * Tests splitting UTF-8 text into wrap units, together with the character classes behind the
 * split: whether a UTF-16 unit lies in a CJK range, and whether a character may start or end a
 * line. Latin words, single spaces, line feeds and single ideographs become units, and punctuation
 * joins the neighbour allowed by its class. Every split case also checks that the units join back
 * to the input byte for byte.
 */
#include "Strings/LineSplitting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZAV;
using Strings = std::vector<std::string>;

// Ideographs, kana and punctuation of the test texts, in UTF-8.
#define ONE "\xE4\xB8\x80"                   // U+4E00
#define TWO "\xE4\xBA\x8C"                   // U+4E8C
#define THREE "\xE4\xB8\x89"                 // U+4E09
#define FULL_STOP "\xE3\x80\x82"             // U+3002
#define COMMA "\xE3\x80\x81"                 // U+3001
#define OPEN_CORNER "\xE3\x80\x8C"           // U+300C
#define CLOSE_CORNER "\xE3\x80\x8D"          // U+300D
#define SMALL_A "\xE3\x81\x81"               // U+3041
#define IDEOGRAPHIC_SPACE "\xE3\x80\x80"     // U+3000
#define FULLWIDTH_A "\xEF\xBC\xA1"           // U+FF21
#define EMOJI "\xF0\x9F\x98\x80"             // U+1F600
#define FULLWIDTH_COMMA "\xEF\xBC\x8C"       // U+FF0C
#define FULLWIDTH_EXCLAMATION "\xEF\xBC\x81" // U+FF01
#define FULLWIDTH_QUESTION "\xEF\xBC\x9F"    // U+FF1F
#define FULLWIDTH_CLOSE_PAREN "\xEF\xBC\x89" // U+FF09
#define FULLWIDTH_OPEN_PAREN "\xEF\xBC\x88"  // U+FF08

// Worked case: "ab  cd\nef" gives six units, because each of the two spaces and the line feed
// stands alone. Invalid bytes stay in the output, either joined to a Latin word or as a unit of
// their own.
TEST(LineSplitting, TextIsCutIntoWrapUnits)
{
    struct Case {
        const char* name;
        std::string text;
        Strings units;
    };
    const Case cases[] = {
        {"empty text", "", {}},
        {"spaces and line feeds are units of their own", "ab  cd\nef", {"ab", " ", " ", "cd", "\n", "ef"}},
        {"leading and trailing spaces", " a ", {" ", "a", " "}},
        {"each ideograph alone, a full stop with the one before it",
         ONE TWO THREE FULL_STOP,
         {ONE, TWO, THREE FULL_STOP}},
        {"an opening bracket stays with what follows, a closing one with what precedes",
         ONE OPEN_CORNER TWO CLOSE_CORNER THREE,
         {ONE, OPEN_CORNER TWO CLOSE_CORNER, THREE}},
        {"small kana never starts a unit", ONE SMALL_A TWO, {ONE SMALL_A, TWO}},
        {"a Latin word and a following ideograph are two units", "ab" ONE, {"ab", ONE}},
        {"a Latin word keeps the ideographic comma after it", "ab" COMMA "cd", {"ab" COMMA, "cd"}},
        {"a Latin word after an ideograph joins no ideograph", ONE "ab", {ONE, "ab"}},
        {"ASCII punctuation stays with the ideograph before it",
         ONE "." TWO "?!" THREE ")," ONE,
         {ONE ".", TWO "?!", THREE "),", ONE}},
        {"fullwidth punctuation stays with the ideograph before it",
         ONE FULLWIDTH_COMMA TWO FULLWIDTH_EXCLAMATION THREE FULLWIDTH_QUESTION ONE FULLWIDTH_CLOSE_PAREN,
         {ONE FULLWIDTH_COMMA, TWO FULLWIDTH_EXCLAMATION, THREE FULLWIDTH_QUESTION, ONE FULLWIDTH_CLOSE_PAREN}},
        {"opening brackets stay with the ideograph after them",
         ONE FULLWIDTH_OPEN_PAREN TWO "(" THREE,
         {ONE, FULLWIDTH_OPEN_PAREN TWO, "(" THREE}},
        {"the ideographic space and fullwidth letters are CJK",
         IDEOGRAPHIC_SPACE FULLWIDTH_A,
         {IDEOGRAPHIC_SPACE, FULLWIDTH_A}},
        {"surrogate pairs stay whole", "a" EMOJI "b" ONE EMOJI, {"a" EMOJI "b", ONE, EMOJI}},
        {"invalid bytes stay bytes",
         "a\xFF"
         "b \xE4\xB8 " ONE "\x85",
         {"a\xFF"
          "b",
          " ", "\xE4\xB8", " ", ONE, "\x85"}},
    };
    // Each case runs the split once and checks the unit list against the expected one.
    for (const Case& c : cases) {
        const Strings units = SplitTextToWords(c.text);
        EXPECT_EQ(units, c.units) << c.name;
        // Joining the units catches any byte the split dropped, duplicated or reordered, including
        // invalid ones.
        std::string joined;
        for (const std::string& unit : units)
            joined += unit;
        EXPECT_EQ(joined, c.text) << c.name << ": the units join to the text";
    }
}

// Each range is tested just outside and just inside both ends. For example, 0x3040 is out while
// 0x3041 is in, and 0x9FCB is in while 0x9FCC is out. 0xD83D is a high surrogate and not CJK on
// its own.
TEST(LineSplitting, CjkRangesIncludeTheirBounds)
{
    struct Case {
        char16_t unit;
        bool cjk;
    };
    const Case cases[] = {
        {0x2FFF, false}, {0x3000, true},  {0x303F, true},  {0x3040, false}, {0x3041, true},  {0x309F, true},
        {0x30A0, true},  {0x30FF, true},  {0x3100, false}, {0x4DFF, false}, {0x4E00, true},  {0x9FCB, true},
        {0x9FCC, false}, {0xFF00, false}, {0xFF01, true},  {0xFF5E, true},  {0xFF5F, false}, {0xD83D, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCJK(c.unit), c.cjk) << std::hex << static_cast<int>(c.unit);
}

// Closing marks may end a line but not start one, and opening marks the reverse. Letters,
// ideographs and both kinds of space may do either.
TEST(LineSplitting, ClassesTellClosingFromOpeningMarks)
{
    // The list mixes ASCII and fullwidth marks with kana, which likewise may not open a line, as
    // in the small-kana split case.
    for (char16_t closing : {u')', u']', u'\u3002', u'\u3001', u'\u300D', u'\u30FC', u'\u3041', u'\u31FF', u'?',
                             u'!', u'\uFF09', u'\uFF0C', u'\uFF01', u'\uFF1F', u'\uFF1A', u'\uFF1B'}) {
        EXPECT_FALSE(CanStartLine(closing)) << std::hex << static_cast<int>(closing);
        EXPECT_TRUE(CanEndLine(closing)) << std::hex << static_cast<int>(closing);
    }
    for (char16_t opening : {u'(', u'[', u'\u300C', u'\u3010', u'\u201C', u'\u00AB', u'\uFF08'}) {
        EXPECT_TRUE(CanStartLine(opening)) << std::hex << static_cast<int>(opening);
        EXPECT_FALSE(CanEndLine(opening)) << std::hex << static_cast<int>(opening);
    }
    // Dashes and ellipses belong to both sides.
    for (char16_t both : {u'\u2014', u'\u2026', u'\u2025', u'\u3033'}) {
        EXPECT_FALSE(CanStartLine(both));
        EXPECT_FALSE(CanEndLine(both));
    }
    for (char16_t plain : {u'a', u'\u4E00', u' ', u'\u3000'}) {
        EXPECT_TRUE(CanStartLine(plain));
        EXPECT_TRUE(CanEndLine(plain));
    }
}

} // namespace
