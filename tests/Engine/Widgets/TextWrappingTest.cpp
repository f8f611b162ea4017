#include "WidgetTestRig.h"

#include "Engine/Widgets/TextObject.h"
#include "Scripting/ScriptManager.h"
#include "Scripting/ScriptRegistration.h"
#include "support/LogLines.h"
#include "support/ScriptTesting.h"

#include <gtest/gtest.h>

namespace ZAV {
namespace {

using Test::CWidgetRig;
using Test::ErrorLineCount;
using Strings = std::vector<std::string>;

class TextWrappingTest : public testing::Test {
protected:
    CWidgetRig rig;
    CTextObject* text = CreateTextObject("box.fnt", "");
};

TEST_F(TextWrappingTest, WordsWrapToTheWidthWithTheSeparatorAndTrimmingDropsTheSpaceBeforeIt)
{
    EXPECT_EQ(text->WrapStringByWidth("AAA BBB", {35}, false, "\r"), "AAA \rBBB");
    EXPECT_EQ(text->WrapStringByWidth("AAA BBB", {35}, true, "\r"), "AAA\rBBB");
    EXPECT_EQ(text->WrapStringByWidth("AAA BBB", {35}, true, ""), "AAA\nBBB");
    EXPECT_EQ(text->WrapStringByWidth("AAA BBB", {100}, true, "\r"), "AAA BBB");
}

TEST_F(TextWrappingTest, EachLineTakesItsOwnWidthAndHardBreaksStartTheNextOne)
{
    // The first line may be 100 wide, every later one 50.
    EXPECT_EQ(text->WrapStringByWidth("AAAA AAAA AAAA AAAA", {100, 50}, true, "\r"), "AAAA AAAA\rAAAA\rAAAA");
    EXPECT_EQ(text->WrapStringByWidth("AA\nAAAA AAAA", {100, 50}, true, "\r"), "AA\nAAAA\rAAAA");
    EXPECT_EQ(text->GetScale(), 1.0f);
}

TEST_F(TextWrappingTest, CjkTextBreaksBetweenCharactersButKeepsClosingPunctuationWithItsCharacter)
{
    // Each character is 20 wide; the full stop stays with the character before it.
    const std::string one = "\xE4\xB8\x80", two = "\xE4\xBA\x8C", three = "\xE4\xB8\x89", stop = "\xE3\x80\x82";
    EXPECT_EQ(text->WrapStringByWidth(one + two + three + stop + one + two + three, {60}, true, "\r"),
              one + two + "\r" + three + stop + one + "\r" + two + three);
}

TEST_F(TextWrappingTest, AWordTooWideForItsLineShrinksTheScaleOnceWithTwoWarnings)
{
    EXPECT_EQ(text->WrapStringByWidth("AAAAAAAA", {40}, true, "\r"), "AAAAAAAA");
    EXPECT_FLOAT_EQ(text->GetScale(), 0.5f);
    EXPECT_TRUE(rig.log.Contains("Word \"AAAAAAAA\" is too long to fit the width - 40"));
    EXPECT_TRUE(rig.log.Contains("TextObject scale has been adjusted to - 0.5, because of word \"AAAAAAAA\""));
    EXPECT_EQ(text->WrapStringByWidth("AAAAAAAA", {40}, true, "\r"), "AAAAAAAA");
    EXPECT_FLOAT_EQ(text->GetScale(), 0.5f);
    EXPECT_EQ(ErrorLineCount(rig.log.Text()), 0u);
}

// Each wrap starts from the scale the script set, not from the shrink of an earlier wrap; a word
// is shrunk at most to the scale at which a line of the box font (20 high) is one pixel high,
// 0.05 of the scale set, and one that needs less overflows its line with an error line. A later
// wrap to a sane width gives the text its scale back.
TEST_F(TextWrappingTest, AWrapShrinksFromTheScaleSetAndNoFurtherThanTheSmallestVisibleScale)
{
    struct Case {
        double width;
        float setScale;
        float wrappedScale;
        bool overflows;
    };
    const Case cases[] = {
        {1.1754944e-38, 1.0f, 0.05f, true},
        {1.2e-38, 1.0f, 0.05f, true},
        {0.5, 1.0f, 0.05f, true},
        {5, 1.0f, 0.0625f, false},
        {40, 1.0f, 0.5f, false},
        {4, 1.0f, 0.05f, false},
        {5, 2.0f, 0.0625f, false},
        {0.5, 2.0f, 0.05f, true},
        // A text set below the smallest visible scale is not shrunk, nor made larger.
        {0.5, 0.01f, 0.01f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.setScale);
        text->SetScale(c.setScale);
        const std::size_t errorsBefore = ErrorLineCount(rig.log.Text());
        EXPECT_EQ(text->WrapStringByWidth("AAAAAAAA", {c.width}, true, "\r"), "AAAAAAAA");
        EXPECT_FLOAT_EQ(text->GetScale(), c.wrappedScale);
        EXPECT_EQ(ErrorLineCount(rig.log.Text()), errorsBefore + (c.overflows ? 1 : 0)) << rig.log.Text();
        // Again at the same width: the same scale, not a smaller one.
        text->WrapStringByWidth("AAAAAAAA", {c.width}, true, "\r");
        EXPECT_FLOAT_EQ(text->GetScale(), c.wrappedScale);
        EXPECT_EQ(text->WrapStringByWidth("AAAA AAAA", {500}, true, "\r"), "AAAA AAAA");
        EXPECT_FLOAT_EQ(text->GetScale(), c.setScale);
    }
    EXPECT_TRUE(
        rig.log.Contains("TextObject - word \"AAAAAAAA\" does not fit the width 0.5 even at scale 0.05, the "
                         "smallest at which a line of it shows; it is wider than its line."))
        << rig.log.Text();
}

// A wrap to 0, a negative width, NaN or a width a float holds only as 0 or less than fully
// (1e-46, 1e-40) would shrink the text to nothing: a script's border width or line width of
// that kind is refused with an error line, and the text keeps its scale, its border and its words.
TEST_F(TextWrappingTest, WidthsNotAboveZeroAreRefusedAndTheTextKeepsItsScale)
{
    CScriptManager scripts;
    RegisterScriptClasses(scripts.GetState());
    for (const char* width :
         {"0", "-0", "-5", "-1e30", "0 / 0", "-1 / 0", "1e-46", "1e-310", "-1e-310", "1e-40"}) {
        SCOPED_TRACE(width);
        const std::size_t errorsBefore = ErrorLineCount(rig.log.Text());
        ZAV::Test::RunScript(scripts.GetState(), std::string(R"(
            t = CreateTextObject("box.fnt", "AAA BBB")
            t:SetBorderSize(100, 40)
            t:SetBorderSize()") + width + R"(, 40)
            wrapped = t:WrapStringByWidth("AAA BBB", {100, )" +
                                                     width + R"(}, true, "|")
            result = wrapped .. " " .. t:GetScale())");
        EXPECT_EQ(ZAV::Test::GlobalText(scripts.GetState(), "result"), "AAA BBB 1");
        EXPECT_EQ(ErrorLineCount(rig.log.Text()), errorsBefore + 2) << rig.log.Text();
        const CTextObject* made = Lua::Global(scripts.GetState(), "t").As<CTextObject*>();
        EXPECT_EQ(made->GetBorderWidth(), 100.0f);
    }
    EXPECT_TRUE(
        rig.log.Contains("WrapStringByWidth - line width 0 is below 1.1754944e-38; the text stays unwrapped."))
        << rig.log.Text();
    EXPECT_TRUE(rig.log.Contains("WrapStringByWidth - line width 1e-46 is below 1.1754944e-38;"))
        << rig.log.Text();
    EXPECT_TRUE(
        rig.log.Contains(" - border width -5 is below 1.1754944e-38 (-1 for none); the border stays as it was."));
    EXPECT_TRUE(rig.log.Contains(" - border width 1e-45 is below 1.1754944e-38 (-1 for none);")) << rig.log.Text();
    EXPECT_FALSE(rig.log.Contains("scale has been adjusted"));
    // -1 is no border, as before.
    ZAV::Test::RunScript(scripts.GetState(), "t:SetBorderSize(-1, -1) result = tostring(t:GetScale())");
    EXPECT_EQ(Lua::Global(scripts.GetState(), "t").As<CTextObject*>()->GetBorderWidth(), -1.0f);
}

TEST_F(TextWrappingTest, NoWidthAtAllIsReportedAndLeavesTheTextAlone)
{
    EXPECT_EQ(text->WrapStringByWidth("AAA BBB", {}, true, "\r"), "AAA BBB");
    EXPECT_TRUE(rig.log.Contains("WrapStringByWidth - no line width given"));
}

TEST_F(TextWrappingTest, SpacesAroundLineBreaksAreTrimmed)
{
    struct SCase {
        const char* in;
        const char* out;
    };
    const SCase cases[] = {
        {"a  \r  b", "a\rb"}, {"  a b  ", "  a b"}, {"a \n b \r\n c", "a\nb\r\nc"}, {"", ""}, {"   ", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(TrimSpacesAroundLineBreaks(c.in), c.out) << '"' << c.in << '"';
}

TEST_F(TextWrappingTest, BlocksHoldTheLinesThatFitTheHeight)
{
    // Lines are 20 high and 20 apart: a height of 40 holds two.
    EXPECT_EQ(text->LayoutTextInBlocks("AAA BBB CCC", 40, 40), (Strings{"AAA BBB ", "CCC"}));
    EXPECT_EQ(text->LayoutTextInBlocks("AAA BBB CCC", 40, 20), (Strings{"AAA ", "BBB ", "CCC"}));
    EXPECT_EQ(text->LayoutTextInBlocks("AAAAAAAA B", 40, 20), (Strings{"AAAAAAAA", " B"}));
    EXPECT_EQ(text->LayoutTextInBlocks("", 40, 20), (Strings{""}));
}

TEST_F(TextWrappingTest, SentenceBlocksEndAfterWholeSentencesWhereTheyFit)
{
    EXPECT_EQ(text->ExplodeTextOnBlocksBySentences("AA. BB. CC.", 40, 40), (Strings{"AA. BB.", "CC."}));
    // A sentence longer than a block gives its full blocks at once; its rest starts the next.
    EXPECT_EQ(text->ExplodeTextOnBlocksBySentences("AAA BBB CCC. DD.", 40, 20),
              (Strings{"AAA ", "BBB ", "CCC.", "DD."}));
    EXPECT_EQ(text->ExplodeTextOnBlocksBySentences("AAA BBB CC. D.", 40, 40), (Strings{"AAA BBB ", "CC. D."}));
    EXPECT_EQ(text->ExplodeTextOnBlocksBySentences("Wait... What?", 80, 20), (Strings{"Wait...", "What?"}));
    EXPECT_EQ(text->ExplodeTextOnBlocksBySentences("", 80, 20), Strings{});
}

TEST_F(TextWrappingTest, ScriptsWrapWithAnArrayOfWidthsAndGetBlocksAsAnArray)
{
    CScriptManager scripts;
    RegisterScriptClasses(scripts.GetState());
    ZAV::Test::RunScript(scripts.GetState(), R"(
        t = CreateTextObject("box.fnt", "")
        wrapped = t:WrapStringByWidth("AAAA AAAA AAAA", {100, 50}, true, "|")
        blocks = t:ExplodeTextOnBlocksBySentences("AA. BB. CC.", 40, 40)
        joined = #blocks .. ":" .. table.concat(blocks, "/"))");
    EXPECT_EQ(ZAV::Test::GlobalText(scripts.GetState(), "wrapped"), "AAAA AAAA |AAAA");
    EXPECT_EQ(ZAV::Test::GlobalText(scripts.GetState(), "joined"), "2:AA. BB./CC.");
}

} // namespace
} // namespace ZAV
