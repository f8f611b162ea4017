/*
 * Pins down the pure string helpers with fixed inputs and outputs: UTF-8 and wide conversion, case
 * mapping, hex text, trimming, search and replace, splitting, joining and line counting.
 * Table-driven tests print the input after each expectation, so a failure names its case. Several
 * cases record edge behaviour exactly as it is, such as hex parsing that accepts any byte and
 * splitting that drops empty pieces.
 */
#include "Strings/StringUtils.h"

#include <gtest/gtest.h>

namespace {

using namespace ZAV;
using Strings = std::vector<std::string>;

TEST(StringUtils, WideConversionsReplaceInvalidInput)
{
    EXPECT_EQ(ToWideString("caf\xC3\xA9 \xF0\x9F\x98\x80"), L"caf\u00E9 \U0001F600");
    // A truncated two-byte sequence becomes one U+FFFD, and the following '(' is decoded on its
    // own instead of being swallowed.
    EXPECT_EQ(ToWideString("a\xC3("), L"a\uFFFD(");
    EXPECT_EQ(WideToUtf8(L"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // A lone low surrogate and a value beyond U+10FFFF each become one replacement character.
    EXPECT_EQ(WideToUtf8(std::wstring({L'a', wchar_t(0xDC00), wchar_t(0x110000)})), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    // The multibyte code page is UTF-8 whatever the process locale says.
    EXPECT_EQ(AnsiToUtf8("Datei \xC3\xA4 \xFF"), "Datei \xC3\xA4 \xEF\xBF\xBD");
    EXPECT_EQ(WideToAnsi(L"\u00E4"), "\xC3\xA4");
}

TEST(StringUtils, LowerCasesTheCommandLineByCodePoint)
{
    // The two-byte capitals at the end lower to a one-byte i and a two-byte letter, so the output
    // can be shorter than the input.
    EXPECT_EQ(ToLowerUtf8("-STREAMING -Cheats_Enabled \xC4\xB0\xC3\x84"), "-streaming -cheats_enabled i\xC3\xA4");
}

TEST(StringUtils, HexTextHasTenCharacters)
{
    // The result is always 0x followed by eight upper-case digits, padded with zeros.
    EXPECT_EQ(IntToHexString(255), "0x000000FF");
    EXPECT_EQ(IntToHexString(0), "0x00000000");
    EXPECT_EQ(IntToHexString(0xDEADBEEF), "0xDEADBEEF");
}

TEST(StringUtils, HexParsingTakesAnyByteAsADigit)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Each byte adds its offset from the digit base after a shift by four bits. For "0xff": '0'
    // gives 0, 'x' counts as 15 giving 15, 'f' gives 15*16+15=255, and the last 'f' gives
    // 255*16+15=4095. A space lies 16 below '0', so it gives -16.
    const Case cases[] = {
        {"ff", 255},
        {"FF", 255},
        {"0xff", 4095}, // the x counts as 15
        {"", 0},
        {"FF00FF00", static_cast<int32_t>(0xFF00FF00)},
        {"123456789", 0x23456789}, // the last eight digits stay
        {"g", 15},
        {"z", 15},
        {" ", -16}, // below '0' the digit is negative and fills the high bits
    };
    // The input is quoted so the empty and space cases can be told apart in a failure.
    for (const Case& c : cases)
        EXPECT_EQ(HexStringToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StringUtils, TrimmingRemovesAsciiWhiteSpaceOnly)
{
    // Vertical tab and form feed count as white space too.
    EXPECT_EQ(TrimCopy(" \t\r\n item \v\f\n"), "item");
    EXPECT_EQ(TrimCopy("   "), "");
    // A no-break space is not trimmed and its bytes are never cut apart.
    EXPECT_EQ(TrimCopy("\xC2\xA0x\xC3\xA0"), "\xC2\xA0x\xC3\xA0");
    // Only newlines at the two ends go. Inner newlines and the spaces next to them stay.
    EXPECT_EQ(TrimNewLines("\n\n a\nb \n"), " a\nb ");
}

TEST(StringUtils, SearchAndReplaceWrappers)
{
    // Matches do not overlap: "aaaa" has two, while "aaa" has only one and keeps its last a.
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(EraseAll("a-b-c", "-"), "abc");
    EXPECT_EQ(ReplaceFirst("x.y.z", ".", "/"), "x/y.z");
    EXPECT_EQ(ReplaceLast("x.y.z", ".", "/"), "x.y/z");
    EXPECT_EQ(EraseHead("abcdef", 2), "cdef");
    // A negative count keeps that many characters from the end, so -2 leaves "ef". EraseTail with
    // -2 likewise keeps the first two.
    EXPECT_EQ(EraseHead("abcdef", -2), "ef");
    // A count past the length gives an empty string rather than failing.
    EXPECT_EQ(EraseHead("ab", 5), "");
    EXPECT_EQ(EraseTail("abcdef", 2), "abcd");
    EXPECT_EQ(EraseTail("abcdef", -2), "ab");
    EXPECT_TRUE(StartsWith("Scripts/a.lua", "Scripts/"));
    EXPECT_FALSE(StartsWith("Scr", "Scripts/"));
    EXPECT_TRUE(EndsWith("a.lua", ".lua"));
    EXPECT_FALSE(EndsWith("a.lua", ".LUA"));
    EXPECT_EQ(EscapeNewLines("a\nb\n"), "a\\nb\\n");
}

TEST(StringUtils, RegexEscapingCoversEverySpecialCharacter)
{
    // Every special character gets a backslash, the backslash included. A comma and # stay as they
    // are.
    EXPECT_EQ(EscapeRegexString("$()*+-.?[]^{|}\\"), "\\$\\(\\)\\*\\+\\-\\.\\?\\[\\]\\^\\{\\|\\}\\\\");
    EXPECT_EQ(EscapeRegexString("plain text, #1"), "plain text, #1");
}

TEST(StringUtils, ByteCaseMappingLeavesUtf8Alone)
{
    // Only ASCII letters change. The bytes of multibyte characters pass through untouched.
    EXPECT_EQ(ToUpperCopy("abc \xC3\xA4"), "ABC \xC3\xA4");
    EXPECT_EQ(ToLowerCopy("ABC \xC3\x84"), "abc \xC3\x84");
    EXPECT_TRUE(IsAscii(127));
    EXPECT_FALSE(IsAscii(128));
    EXPECT_FALSE(IsAscii(0xFFFFFFFF));
}

TEST(StringUtils, ExplodeBySeparatorCharactersDropsEmptyPieces)
{
    struct Case {
        std::string text;
        std::string separators;
        Strings pieces;
    };
    // The separators form a set of characters, not a sequence, so ", " splits at each comma and at
    // each space, and runs of them leave no empty pieces. An empty set yields no pieces at all
    // rather than the whole text.
    const Case cases[] = {
        {"red, green, blue", ", ", {"red", "green", "blue"}},
        {",, ,", ", ", {}},
        {"", ",", {}},
        {"a,b", "", {}},
        {"single", ",", {"single"}},
        {",lead,trail,", ",", {"lead", "trail"}},
        {"\xC3\xA4\xE2\x80\xA2\xC3\xB6", "\xE2\x80\xA2", {"\xC3\xA4", "\xC3\xB6"}},
        // A separator outside the basic plane does not split another such character.
        {"\xF0\x9F\x98\x80x\xF0\x9F\x98\x81", "\xF0\x9F\x98\x81", {"\xF0\x9F\x98\x80x"}},
        {"a\xFF"
         "b",
         ",",
         {"a\xEF\xBF\xBD"
          "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplodeTextBySeparator(c.text, c.separators), c.pieces) << c.text;
}

TEST(StringUtils, ExplodeBySeparatorsKeepsTheSeparatorsInThePieces)
{
    struct Case {
        std::string text;
        Strings separators;
        Strings pieces;
    };
    // Each piece keeps the separator that ended it. A trailing separator adds no empty final
    // piece, and an empty separator list yields no pieces.
    const Case cases[] = {
        {"One. Two.", {". "}, {"One. ", "Two."}},
        {"No separator here", {". ", "! "}, {"No separator here"}},
        {"Ends. ", {". "}, {"Ends. "}},
        {"Hey! You. There", {". ", "! "}, {"Hey! ", "You. ", "There"}},
        // At the same position the longer separator wins.
        {"a. b", {".", ". "}, {"a. ", "b"}},
        {"a.b", {".", ". "}, {"a.", "b"}},
        {"", {"."}, {}},
        {"text", {}, {}},
        // An empty separator would match everywhere without advancing: it is ignored.
        {"a.b", {"", "."}, {"a.", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExplodeTextBySeparators(c.text, c.separators), c.pieces) << c.text;
}

TEST(StringUtils, JoinPutsSeparatorsBetweenElementsOnly)
{
    // Empty elements still get separators around them, so three elements always give two
    // separators.
    EXPECT_EQ(JoinStrings({}, ", "), "");
    EXPECT_EQ(JoinStrings({"one"}, ", "), "one");
    EXPECT_EQ(JoinStrings({"one", "", "three"}, ", "), "one, , three");
}

TEST(StringUtils, LineCountIsNewLinesPlusOne)
{
    // Empty text counts as one line. Only '\n' is counted, so "\r\n" ends a single line.
    EXPECT_EQ(GetLinesCount(""), 1);
    EXPECT_EQ(GetLinesCount("one line"), 1);
    EXPECT_EQ(GetLinesCount("ends with\n"), 2);
    EXPECT_EQ(GetLinesCount("a\r\nb\nc"), 3);
}

} // namespace
