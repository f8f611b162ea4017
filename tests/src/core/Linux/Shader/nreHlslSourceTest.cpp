/*
 * Checks that nreHlslSourceToUtf8 turns raw shader file bytes into the same UTF-8 whatever the
 * encoding: UTF-8 with or without a mark, or UTF-16 in the byte order its mark gives. Trailing
 * NULs are dropped, surrogate pairs are joined, and a lone last byte is dropped.
 */
#include "core/Linux/Shader/nreHlslSource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Casts the string's chars to bytes, so inputs can be written as literals with embedded NULs and
// explicit lengths.
std::string Decode(const std::string& bytes)
{
    return nreHlslSourceToUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// "float é;" in the encodings editors on Windows save in.
TEST(nreHlslSource, EveryEncodingOfTheSameTextGivesTheSameUtf8)
{
    const std::string expected = "float \xC3\xA9;";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Both UTF-16 inputs are 18 bytes long: 2 for the mark and 2 for each of the 8 characters.
    const Case cases[] = {
        {"plain UTF-8", expected},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + expected},
        {"UTF-16 little endian", std::string("\xFF\xFE"
                                             "f\0l\0o\0a\0t\0 \0\xE9\0;\0",
                                             18)},
        {"UTF-16 big endian", std::string("\xFE\xFF"
                                          "\0f\0l\0o\0a\0t\0 \0\xE9\0;",
                                          18)},
        {"trailing NULs", expected + std::string(3, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.bytes), expected) << c.name;
}

TEST(nreHlslSource, Utf16SurrogatePairsAndAnOddLastByte)
{
    // U+1F600 as a surrogate pair, then a stray byte that cannot be a character.
    const std::string bytes("\xFF\xFE"
                            "\x3D\xD8\x00\xDE"
                            "x",
                            7);
    // The little-endian units 0xD83D and 0xDE00 join as (0x3D << 10) + 0x200 + 0x10000 = 0x1F600,
    // which is four UTF-8 bytes. The stray 'x' adds nothing.
    EXPECT_EQ(Decode(bytes), "\xF0\x9F\x98\x80");
}

TEST(nreHlslSource, EmptyFileStaysEmpty)
{
    // A file that holds only a mark decodes to nothing, just as a file with no bytes does.
    EXPECT_EQ(Decode(""), "");
    EXPECT_EQ(Decode("\xEF\xBB\xBF"), "");
    EXPECT_EQ(Decode("\xFF\xFE"), "");
}

} // namespace
