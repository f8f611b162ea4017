/*
 * Exercises nreUnicode's conversions between UTF-8, UTF-16, UTF-32 and wide strings, its
 * single-code-point decode and encode steps, the code point counting used in text editing, its
 * Unicode 6.1 case and combining-class tables, and NFD/NFC normalisation. One rule runs through
 * all of it: an invalid UTF-8 byte becomes one NRE_REPLACEMENT_CHARACTER, while a surrogate
 * encoded in UTF-8 passes the decoder. When ICU is available, the tables and the normaliser are
 * also compared, over every code point, with ICU and with the Unicode conformance file, each
 * restricted to characters assigned by version 6.1.
 */
#include "Strings/nreUnicode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#ifdef ZAV_TEST_HAVE_ICU
#include <unicode/uchar.h>
#endif

namespace {

using CodePoints = std::vector<int32_t>;

// Widens the UTF-32 result to int32_t so it can be compared with brace-initialised lists.
CodePoints Decoded(std::string_view utf8)
{
    const std::u32string wide = Utf8ToUtf32(utf8);
    return CodePoints(wide.begin(), wide.end());
}

// Encodes each value in turn, so an invalid code point contributes replacement bytes rather than
// being skipped.
std::string Utf8Of(const CodePoints& codePoints)
{
    std::string out;
    for (const int32_t c : codePoints)
        Utf8EncodeCodePoint(c, out);
    return out;
}

// A short alias that keeps the expected lists readable.
constexpr int32_t R = NRE_REPLACEMENT_CHARACTER;

TEST(nreUnicode, Utf8DecodesWithOneReplacementPerInvalidByte)
{
    struct Case {
        const char* name;
        std::string bytes;
        CodePoints expected;
    };
    // On a bad continuation only the lead byte is replaced, and the next byte is read again, so
    // '(' survives. An overlong form, a value above U+10FFFF or a five-byte lead gives one
    // replacement per byte. A sequence cut short by the end gives one replacement per byte left.
    // An embedded NUL decodes as 0 because the length travels with the view.
    const Case cases[] = {
        {"ascii", "Az~", {'A', 'z', '~'}},
        {"all lengths", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"bad continuation", "a\xC3(", {'a', R, '('}},
        {"overlong NUL", "\xC0\x80", {R, R}},
        {"overlong two-byte", "\xC1\xBF", {R, R}},
        {"overlong three-byte", "\xE0\x80\x80", {R, R, R}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        {"encoded surrogate accepted", "\xED\xA0\x80", {0xD800}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
        {"lone continuation", "\x80x\xBF", {R, 'x', R}},
        {"sequence cut by the end", "ok\xE2\x82", {'o', 'k', R, R}},
        {"lead byte at the end", "\xF0", {R}},
        {"zero inside", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decoded(c.bytes), c.expected) << c.name;
}

TEST(nreUnicode, Utf8StepReportsLengthOrMinusOne)
{
    struct Case {
        std::string bytes;
        size_t offset;
        int length;
        int32_t codePoint;
    };
    // A length of -1 marks an invalid start: a continuation byte at offset 1, or a lead byte whose
    // sequence is cut off. The code point is checked only when the length is positive.
    const Case cases[] = {
        {"\xE2\x82\xAC", 0, 3, 0x20AC},
        {"\xE2\x82\xAC", 1, -1, 0},
        {"x\xF0\x9F\x98\x80", 1, 4, 0x1F600},
        {"\xC3", 0, -1, 0},
        // At the end the decoder reads the terminating zero.
        {"abc", 3, 1, 0},
    };
    for (const Case& c : cases) {
        const nreDecodedCodePoint step = Utf8DecodeCodePoint(c.bytes, c.offset);
        EXPECT_EQ(step.length, c.length) << c.bytes << " at " << c.offset;
        if (c.length > 0) {
            EXPECT_EQ(step.codePoint, c.codePoint) << c.bytes << " at " << c.offset;
        }
    }
}

TEST(nreUnicode, NextCodePointSkipsOneByteAndFlagsInvalidInput)
{
    const std::string text = "\xFF\xC3\xA9";
    size_t offset = 0;
    bool invalid = false;
    // An invalid byte yields the replacement character, moves the offset by only one byte and sets
    // the flag. The flag is cleared by hand before the next call, so the second check shows only
    // that a valid two-byte step does not set it.
    EXPECT_EQ(Utf8NextCodePoint(text, offset, &invalid), R);
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(invalid);
    invalid = false;
    EXPECT_EQ(Utf8NextCodePoint(text, offset, &invalid), 0xE9);
    EXPECT_EQ(offset, 3u);
    EXPECT_FALSE(invalid);
}

// The count follows the decoder (one per bad byte); the last character, as Backspace takes it,
// is a whole malformed sequence.
TEST(nreUnicode, CountsFollowTheDecoderAndTheLastCharacterIsAWholeSequence)
{
    struct Case {
        std::string text;
        size_t count;
        size_t lastStart;
    };
    // Backspace removes a truncated sequence whole ("a\xF0\x9F\x98" gives a last start of 1,
    // though the count is 4). A byte that could never be part of a valid sequence is removed
    // alone, as with the overlong "\xE0\x80" and the fifth continuation byte.
    const Case cases[] = {
        {"", 0, 0},
        {"ab", 2, 1},
        {"a\xC3\x84", 2, 1},         // "aÄ"
        {"\xD0\x96", 1, 0},          // "Ж"
        {"x\xF0\x9F\x98\x80", 2, 1}, // a four-byte character
        {"a\x80", 2, 1},             // a stray continuation byte
        {"a\xC3", 2, 1},             // a sequence cut short
        {"\xE2\x82", 2, 0},          // the same, two bytes of a three-byte character
        {"a\xF0\x9F\x98", 4, 1},     // three bytes of a four-byte character
        {"a\x80\x80\x80\x80", 5, 4}, // too many continuation bytes for one character
        {"a\xC3\x84\x80", 3, 3},     // a character, then a stray continuation byte
        {"a\xE0\x80", 3, 2},         // only an overlong form could follow: two bad bytes
        {"a\xF4\x90", 3, 2},         // past U+10FFFF: two bad bytes
        {"a\xC0\x80", 3, 2},         // never a lead byte
        {"a\xF5", 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8CodePointCount(c.text), c.count) << c.text;
        EXPECT_EQ(Utf8LastCodePointStart(c.text), c.lastStart) << c.text;
    }
}

TEST(nreUnicode, EncodersHandleEveryRangeBoundary)
{
    struct Case {
        int32_t codePoint;
        std::string utf8;
        std::u16string utf16;
    };
    // The cases sit on each side of every length boundary. 0xD800 is encoded as it is in both
    // forms (one UTF-16 unit), while 0x110000 and -1 both become U+FFFD.
    const Case cases[] = {
        {0, std::string(1, '\0'), std::u16string(1, u'\0')},
        {0x7F, "\x7F", u"\x7F"},
        {0x80, "\xC2\x80", u"\x80"},
        {0x7FF, "\xDF\xBF", u"\x7FF"},
        {0x800, "\xE0\xA0\x80", u"\x800"},
        {0xD800, "\xED\xA0\x80", std::u16string(1, char16_t(0xD800))},
        {0xFFFF, "\xEF\xBF\xBF", u"\xFFFF"},
        {0x10000, "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {0x110000, "\xEF\xBF\xBD", u"\xFFFD"},
        {-1, "\xEF\xBF\xBD", u"\xFFFD"},
    };
    for (const Case& c : cases) {
        std::string utf8;
        Utf8EncodeCodePoint(c.codePoint, utf8);
        EXPECT_EQ(utf8, c.utf8) << std::hex << c.codePoint;
        std::u16string utf16;
        Utf16AppendCodePoint(c.codePoint, utf16);
        EXPECT_EQ(utf16, c.utf16) << std::hex << c.codePoint;
    }
}

TEST(nreUnicode, EveryCodePointSurvivesTheRoundTrips)
{
    // Every value up to NRE_MAX_CODE_POINT must decode back to itself with its full encoded
    // length, surrogates included. ASSERT stops at the first failure instead of flooding a
    // million-step loop.
    for (int32_t c = 0; c <= NRE_MAX_CODE_POINT; ++c) {
        std::string utf8;
        Utf8EncodeCodePoint(c, utf8);
        const nreDecodedCodePoint step = Utf8DecodeCodePoint(utf8, 0);
        ASSERT_EQ(step.length, static_cast<int>(utf8.size())) << std::hex << c;
        ASSERT_EQ(step.codePoint, c);
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::u16string utf16;
        Utf16AppendCodePoint(c, utf16);
        ASSERT_EQ(Utf16ToUtf8(utf16), utf8) << std::hex << c;
        ASSERT_EQ(Utf8ToUtf16(utf8), utf16) << std::hex << c;
    }
}

TEST(nreUnicode, Utf16ReplacesLoneSurrogates)
{
    struct Case {
        std::u16string utf16;
        std::string utf8;
        bool valid;
    };
    const char16_t high = 0xD83D, low = 0xDE00;
    // Each unpaired half is replaced on its own: a high half at the end, a low half at the start,
    // and a reversed pair (two replacements). In high, high, low, only the first high is replaced,
    // and the second pairs with the low. An empty string is valid.
    const Case cases[] = {
        {{u'a', high, low}, "a\xF0\x9F\x98\x80", true},
        {{u'a', high}, "a\xEF\xBF\xBD", false},
        {{low, u'b'},
         "\xEF\xBF\xBD"
         "b",
         false},
        {{low, high}, "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        {{high, high, low}, "\xEF\xBF\xBD\xF0\x9F\x98\x80", false},
        {{}, "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(IsValidUtf16(c.utf16), c.valid);
    }
    const std::u16string pair = {high, low};
    size_t offset = 0;
    EXPECT_EQ(Utf16NextCodePoint(pair, offset), 0x1F600);
    EXPECT_EQ(offset, 2u);
    // Starting on the low half gives a replacement and moves the offset by one unit.
    offset = 1;
    EXPECT_EQ(Utf16NextCodePoint(pair, offset), R);
    EXPECT_EQ(offset, 2u);
}

TEST(nreUnicode, Utf8ToUtf16ReplacesInvalidBytesOnePerByte)
{
    EXPECT_EQ(Utf8ToUtf16("\xF4\x90\x80\x80!"), u"\xFFFD\xFFFD\xFFFD\xFFFD!");
    // A four-byte character after a long ASCII run must still become its surrogate pair.
    EXPECT_EQ(Utf8ToUtf16("long ascii run \xF0\x9F\x98\x80 and more"), u"long ascii run \xD83D\xDE00 and more");
}

TEST(nreUnicode, Utf32ConversionRejectsValuesAboveTheLastCodePoint)
{
    const std::u32string text = {U'a', 0x10FFFF, 0x110000, 0xD800};
    // Utf32ToUtf8 replaces 0x110000 but passes 0xD800 through as three bytes. The decode step
    // reports -1 at index 2, where 0x110000 sits.
    EXPECT_EQ(Utf32ToUtf8(text), "a\xF4\x8F\xBF\xBF\xEF\xBF\xBD\xED\xA0\x80");
    EXPECT_FALSE(IsValidUtf32(text));
    EXPECT_TRUE(IsValidUtf32(text.substr(0, 2)));
    EXPECT_EQ(Utf32DecodeCodePoint(text, 2).length, -1);
    // A negative wide character is a unit far above U+10FFFF.
    const std::wstring wide = {L'a', static_cast<wchar_t>(-1)};
    EXPECT_FALSE(IsValidUtf32(wide));
    EXPECT_EQ(Utf32ToUtf8(wide), "a\xEF\xBF\xBD");
}

TEST(nreUnicode, WideConversionAlsoReplacesSurrogateCodePoints)
{
    // Utf8ToWide keeps the decoded surrogate 0xD800, while WideToUtf8Codepoints replaces it and
    // converts the 0x1F600 unit normally.
    EXPECT_EQ(Utf8ToWide("\xED\xA0\x80z"), std::wstring({wchar_t(0xD800), L'z'}));
    EXPECT_EQ(WideToUtf8Codepoints(std::wstring({wchar_t(0xD800), L'z', wchar_t(0x1F600)})),
              "\xEF\xBF\xBDz\xF0\x9F\x98\x80");
}

TEST(nreUnicode, ValidityTestsFollowTheDecoder)
{
    // IsValidUtf8 agrees with the decoder: an empty string and an encoded surrogate are valid,
    // while a cut-off sequence and an overlong NUL are not.
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xED\xA0\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));
}

TEST(nreUnicode, CaseMappingCoversUnicode61Only)
{
    struct Case {
        int32_t from;
        int32_t to;
    };
    // Mapping is one code point to one: 0x130 becomes plain 0x69, and 0x1E9E becomes 0xDF. A
    // letter whose own entry or partner came after 6.1 is left unchanged.
    const Case
        cases
            [] =
                {
                    {'A', 'a'},         {'Z', 'z'},           {'a', 'a'},     {0x130, 0x69},
                    {0x178, 0xFF},      {0x1E9E, 0xDF},       {0x391, 0x3B1}, {0x10400, 0x10428},
                    {0x10427, 0x1044F}, // the last mapped code point, just below the table's end
                    {0x10428, 0x10428}, // at the end of the table
                    {0x10C80, 0x10C80}, // a capital letter newer than 6.1
                    {0x13A0, 0x13A0},   // its lower-case partner is newer than 6.1
                    {0x1E900, 0x1E900}, {0x10FFFF, 0x10FFFF},
                };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8MapCase(Utf8Of({c.from})), Utf8Of({c.to})) << std::hex << c.from;
    // ASCII and the two-byte Ä are lowered, '-' and spaces pass, and the stray 0xFF byte becomes a
    // replacement.
    EXPECT_EQ(Utf8MapCase("-STREAMING \xC3\x84\xFF"), "-streaming \xC3\xA4\xEF\xBF\xBD");
}

TEST(nreUnicode, TablesAnswerTheTellingRows)
{
    // The lower case is the code point plus its delta. For example, 0x130 (304) − 199 = 105
    // (0x69), 0x178 (376) − 121 = 255 (0xFF), and 0x1E9E (7838) − 7615 = 223 (0xDF).
    EXPECT_EQ(UnicodeLowerCaseDelta(0x41), 32);
    EXPECT_EQ(UnicodeLowerCaseDelta(0x130), -199);
    EXPECT_EQ(UnicodeLowerCaseDelta(0x178), -121);
    EXPECT_EQ(UnicodeLowerCaseDelta(0x1E9E), -7615);
    EXPECT_EQ(UnicodeCombiningClass(0x300), 230);
    EXPECT_EQ(UnicodeCombiningClass(0x327), 202);
    EXPECT_EQ(UnicodeCombiningClass(0x345), 240);
    EXPECT_EQ(UnicodeCombiningClass(0x1D244), 230);
    EXPECT_EQ(UnicodeCombiningClass(0x1D245), 0);
    // A non-zero decomposition entry means the code point decomposes: 0x2FA1D does and 0x2FA1E
    // does not. A composition run start is NRE_NO_COMPOSITION_RUN for a combining mark, for
    // 0x11133 and for a negative input.
    EXPECT_EQ(UnicodeDecompositionEntry(0x41), 0);
    EXPECT_NE(UnicodeDecompositionEntry(0x2FA1D), 0);
    EXPECT_EQ(UnicodeDecompositionEntry(0x2FA1E), 0);
    EXPECT_NE(UnicodeCompositionRunStart(0x41), NRE_NO_COMPOSITION_RUN);
    EXPECT_EQ(UnicodeCompositionRunStart(0x300), NRE_NO_COMPOSITION_RUN);
    EXPECT_EQ(UnicodeCompositionRunStart(0x11133), NRE_NO_COMPOSITION_RUN);
    EXPECT_EQ(UnicodeCompositionRunStart(-5), NRE_NO_COMPOSITION_RUN);
}

TEST(nreUnicode, NormalisationHandlesTheKnownCases)
{
    struct Case {
        CodePoints input;
        CodePoints nfd;
        CodePoints nfc;
    };
    // NFD decomposes and orders marks by combining class: 0x323 (class 220) moves before 0x302
    // (230), and NFC then composes the whole sequence into 0x1EAC. The singleton 0x212B normalises
    // to 0xC5 and never back. Hangul syllables are split and rebuilt by formula, so 0xAC00
    // followed by 0x11A8 composes to 0xAC01. The 0xF71 and 0x102E cases stay as they are.
    const Case cases[] = {
        {{0xC0}, {0x41, 0x300}, {0xC0}},
        {{0x41, 0x300}, {0x41, 0x300}, {0xC0}},
        {{0x1E69}, {0x73, 0x323, 0x307}, {0x1E69}},
        {{0x212B}, {0x41, 0x30A}, {0xC5}},
        {{0x2FA1D}, {0x2A600}, {0x2A600}},
        {{0x41, 0x323, 0x302}, {0x41, 0x323, 0x302}, {0x1EAC}},
        {{0x41, 0x302, 0x323}, {0x41, 0x323, 0x302}, {0x1EAC}},
        {{0x1100, 0x1161, 0x11A8}, {0x1100, 0x1161, 0x11A8}, {0xAC01}},
        {{0xD7A3}, {0x1112, 0x1175, 0x11C2}, {0xD7A3}},
        {{0xAC00, 0x11A8}, {0x1100, 0x1161, 0x11A8}, {0xAC01}},
        {{0xF71, 0xF72}, {0xF71, 0xF72}, {0xF71, 0xF72}},
        {{0x62, 0x102E}, {0x62, 0x102E}, {0x62, 0x102E}},
        // A mark of the same class blocks the second one from composing.
        {{0x61, 0x301, 0x300}, {0x61, 0x301, 0x300}, {0xE1, 0x300}},
        // Equal classes keep their order under the stable sort.
        {{0x61, 0x302, 0x301, 0x323}, {0x61, 0x323, 0x302, 0x301}, {0x1EAD, 0x301}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::string input = Utf8Of(c.input);
        // The flag starts as true, so the check below shows that NormalizeNFD writes false for
        // valid input.
        bool invalid = true;
        EXPECT_EQ(NormalizeNFD(input, &invalid), Utf8Of(c.nfd)) << input;
        EXPECT_FALSE(invalid);
        EXPECT_EQ(NormalizeNFC(input), Utf8Of(c.nfc)) << input;
    }
}

TEST(nreUnicode, NormalisationReplacesAndFlagsInvalidBytes)
{
    bool invalid = false;
    // 0xFF becomes a replacement and sets the flag. The following U+0300 then sits after the
    // replacement and does not compose with 'A'.
    EXPECT_EQ(NormalizeNFC("A\xFF\xCC\x80", &invalid), "A\xEF\xBF\xBD\xCC\x80");
    EXPECT_TRUE(invalid);
    invalid = false;
    EXPECT_EQ(NormalizeNFD("\xC3", &invalid), "\xEF\xBF\xBD");
    EXPECT_TRUE(invalid);
}

#ifdef ZAV_TEST_HAVE_ICU

// u_charAge reports 0.0 for an unassigned code point. The function is true only for a code point
// assigned in version 6.1 or earlier.
bool AssignedBy61(int32_t c)
{
    UVersionInfo age;
    u_charAge(c, age);
    return (age[0] != 0 || age[1] != 0) && (age[0] < 6 || (age[0] == 6 && age[1] <= 1));
}

TEST(nreUnicode, CaseAndClassTablesAgreeWithAnIndependentDatabase)
{
    for (int32_t c = 0; c <= NRE_MAX_CODE_POINT; ++c) {
        if (!AssignedBy61(c)) {
            ASSERT_EQ(UnicodeLowerCaseDelta(c), 0) << std::hex << c;
            ASSERT_EQ(UnicodeCombiningClass(c), 0) << std::hex << c;
            continue;
        }
        const int32_t lower = u_tolower(c);
        // ICU's data may map to a partner added after 6.1. The tables must then leave c unchanged,
        // which means a delta of 0.
        const int32_t expected = AssignedBy61(lower) ? lower : c;
        ASSERT_EQ(c + UnicodeLowerCaseDelta(c), expected) << std::hex << c;
        ASSERT_EQ(UnicodeCombiningClass(c), u_getCombiningClass(c)) << std::hex << c;
    }
}

// The conformance file of the Unicode Character Database, uncompressed or as Debian ships it.
std::string ReadNormalizationTest()
{
    // The plain file is tried first, then the packed one, which is decompressed through a bzip2
    // pipe. Any absence or failure returns an empty string, which the test turns into a skip.
    const char* plain = "/usr/share/unicode/NormalizationTest.txt";
    const char* packed = "/usr/share/unicode/NormalizationTest.txt.bz2";
    if (std::ifstream file(plain); file) {
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    if (!std::ifstream(packed))
        return {};
    // The pclose deleter closes the pipe on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("bzip2 -dc /usr/share/unicode/NormalizationTest.txt.bz2",
                                                     "r"),
                                               pclose);
    if (!pipe)
        return {};
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        text.append(buffer, n);
    return text;
}

TEST(nreUnicode, NormalisationConformsForUnicode61Characters)
{
    const std::string file = ReadNormalizationTest();
    if (file.empty())
        GTEST_SKIP()
            << "NormalizationTest.txt is not installed (unicode-data and bzip2, which scripts/setup installs)";

    std::istringstream lines(file);
    int checked = 0;
    // Marks each code point that appears alone in the first column, so that the final loop checks
    // only the characters the file does not list.
    std::vector<bool> listed(NRE_MAX_CODE_POINT + 1);
    for (std::string line; std::getline(lines, line);) {
        // Blank lines, comments and '@' part headers carry no data.
        if (line.empty() || line[0] == '#' || line[0] == '@')
            continue;
        std::string columns[5];
        bool usable = true;
        std::istringstream fields(line);
        // Reads the first five semicolon-separated fields, each a list of hex code points, and
        // encodes each as UTF-8. A single code point outside 6.1 makes the whole line unusable.
        for (std::string& column : columns) {
            std::string field;
            std::getline(fields, field, ';');
            std::istringstream hex(field);
            CodePoints codePoints;
            for (unsigned value; hex >> std::hex >> value;) {
                codePoints.push_back(static_cast<int32_t>(value));
                usable = usable && AssignedBy61(static_cast<int32_t>(value));
            }
            if (&column == &columns[0] && codePoints.size() == 1)
                listed[static_cast<size_t>(codePoints[0])] = true;
            column = Utf8Of(codePoints);
        }
        if (!usable)
            continue;
        const std::string& c1 = columns[0];
        const std::string& c2 = columns[1];
        const std::string& c3 = columns[2];
        const std::string& c4 = columns[3];
        const std::string& c5 = columns[4];
        // These are the conformance file's own invariants. NFC and NFD of columns 1–3 give columns
        // 2 and 3, and of columns 4–5 give columns 4 and 5.
        for (const std::string* source : {&c1, &c2, &c3}) {
            EXPECT_EQ(NormalizeNFC(*source), c2) << line;
            EXPECT_EQ(NormalizeNFD(*source), c3) << line;
        }
        for (const std::string* source : {&c4, &c5}) {
            EXPECT_EQ(NormalizeNFC(*source), c4) << line;
            EXPECT_EQ(NormalizeNFD(*source), c5) << line;
        }
        ++checked;
    }
    // Makes sure the parsing really found data rather than skipping everything.
    ASSERT_GT(checked, 10000);

    // Every other character is its own normal form.
    for (int32_t c = 0; c <= NRE_MAX_CODE_POINT; ++c) {
        // Characters the file does not list, unassigned code points and surrogates are skipped;
        // every remaining 6.1 character must normalise to itself.
        if (listed[static_cast<size_t>(c)] || !AssignedBy61(c) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        const std::string text = Utf8Of({c});
        ASSERT_EQ(NormalizeNFD(text), text) << std::hex << c;
        ASSERT_EQ(NormalizeNFC(text), text) << std::hex << c;
    }
}

#endif

} // namespace
