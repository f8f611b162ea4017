/*
 * Checks the byte font from end to end: reading its text descriptor, finding its bitmap, owning
 * its texture, and measuring, splitting and drawing text with one glyph per byte. Descriptors are
 * written into a temporary folder and loaded through a platform whose engine records the textures
 * requested, loaded and freed, and the quads drawn. CMemoryByteFont reads a descriptor from memory
 * over a texture the test supplies, so the text tests need no files. A glyph line gives a code,
 * then the rectangle x, y, width and height, then the space before and after the glyph; the font
 * height is that of the tallest glyph.
 */
#include "helpers/ByteFont.h"

#include "Strings/StringUtils.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TextureFileNRE.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Slack for EXPECT_NEAR on inclined corners.
constexpr float kTolerance = 1e-4f;

// Advances (pre + width + post): 'A' 13, 'B' 9, ' ' 6, '?' 6; the tallest glyph is 14.
constexpr const char* kHeader = "[FONT]\n";
// The image is named without a folder; the font looks for it beside the descriptor.
constexpr const char* kBitmap = "Bitmap = bytes.png\n";
// A code is either a quoted character or hexadecimal digits, and spaces around the commas are
// allowed, as the B line shows.
constexpr const char* kGlyphs = "inputChar_A = \"A\", 0, 0, 10, 12, 1, 2\n"
                                "inputChar_B = 42 , 10 , 0 , 8 , 14 , 0 , 1\n"
                                "inputChar_space = 20, 20, 0, 4, 2, 1, 1\n"
                                "inputChar_question = 3f, 30, 0, 6, 12, 0, 0\n";

std::string Fixture()
{
    return std::string(kHeader) + kBitmap + kGlyphs;
}

// The font read from bytes in memory, optionally over a texture of the caller's.
class CMemoryByteFont : public nreByteFont {
public:
    CMemoryByteFont(const std::string& path, const std::string& descriptor, nreTexture texture)
        : nreByteFont(path, reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size(), texture)
    {
    }
    // Returns no lines; the splitting tests call SplitTextToLinesByWidth directly.
    std::vector<std::string> SplitTextToLines(const std::string&, float) const override { return {}; }
};

class ByteFontTest : public ::testing::Test {
protected:
    // Descriptors are read from "fonts/", where the image "bytes.png" lies.
    std::wstring WriteDescriptor(const std::string& text)
    {
        // bytes.png is written beside the descriptor so the Bitmap line finds a file.
        folder.Write("fonts/bytes.png", "pixels");
        // Returns the descriptor path as a wide string, the form CByteFont takes.
        return ToWideString(folder.Write("fonts/font.txt", text).string());
    }

    static float Left(const nreQuad& quad) { return quad.v[0].x; }
    static float Top(const nreQuad& quad) { return quad.v[0].y; }

    // Declaration order builds the folder before the platform rooted in it.
    CTempFolder folder;
    CTextureFilePlatform platform{folder.Path()};
    CTextureFileNRE& nre = platform.Instance();
};

TEST_F(ByteFontTest, DescriptorEdgeCases)
{
    struct SGlyphExpectation {
        uint8_t byte;
        std::optional<float> rectX; // none: no glyph
        float pre = 0.0f;
        float post = 0.0f;
        // False for a glyph parsed before any Bitmap line supplied a texture.
        bool textured = true;
    };
    struct Case {
        const char* name;
        std::string descriptor;
        // What IsValid reports; a font that is not valid can still hold glyphs.
        bool valid;
        int height;
        std::vector<SGlyphExpectation> glyphs;
        // Log text that must appear; when this is empty, no Error: line may appear.
        std::vector<std::string> reports;
    };
    const std::string header = kHeader;
    const std::string bitmap = kBitmap;
    // Trace of the second case: the hexadecimal line for 41 comes later and replaces the quoted A,
    // giving rect x 2, pre 3 and post 4, and the height 6 is the taller of 5 and 6.
    const Case cases[] = {
        {"the fixture", Fixture(), true, 14, {{'A', 0, 1, 2}, {'B', 10, 0, 1}, {' ', 20, 1, 1}, {'?', 30}}, {}},
        {"a quoted letter and its hexadecimal code name the same byte",
         header + bitmap + "inputChar_a = \"A\", 1, 0, 4, 5, 0, 0\ninputChar_b = 41, 2, 0, 4, 6, 3, 4\n",
         true,
         6,
         {{'A', 2, 3, 4}},
         {}},
        {"a code above 255 is ignored, ff is byte 255",
         header + bitmap + "inputChar_x = 1FF, 1, 0, 4, 5, 0, 0\ninputChar_y = ff, 2, 0, 4, 5, 0, 0\n",
         true,
         5,
         {{0xFF, 2}},
         {}},
        {"a very long code stops growing and is ignored",
         header + bitmap + "inputChar_x = FFFFFFFFFFFFFFFFFFFFFFFF41, 1, 0, 4, 5, 0, 0\n",
         false,
         0,
         {{'A', {}}},
         {}},
        {"glyph lines before the Bitmap line have no texture",
         header + "inputChar_a = 41, 1, 0, 4, 5, 0, 0\n" + bitmap + "inputChar_b = 42, 2, 0, 4, 5, 0, 0\n",
         true,
         5,
         {{'A', 1, 0, 0, false}, {'B', 2}},
         {}},
        {"a later Bitmap line serves when the first image is missing",
         header + "Bitmap = gone.png\n" + bitmap + "inputChar_a = 41, 1, 0, 4, 5, 0, 0\n",
         true,
         5,
         {{'A', 1}},
         {"/fonts/gone.png - texture not found."}},
        {"a Bitmap line that does not match its pattern is skipped",
         header + "Bitmap: bytes.png\nBitmap =\nBitmap = \ninputChar_a = 41, 1, 0, 4, 5, 0, 0\n",
         false,
         5,
         {{'A', 1, 0, 0, false}},
         {}},
        {"a header followed by a space loads nothing", "[FONT] \n" + bitmap + kGlyphs, false, 0, {{'A', {}}}, {}},
        {"a second line for a byte replaces its glyph, the height keeps the tallest",
         header + bitmap + "inputChar_a = 41, 1, 0, 4, 9, 1, 1\ninputChar_b = 41, 2, 0, 4, 5, 2, 2\n",
         true,
         9,
         {{'A', 2, 2, 2}},
         {}},
        {"a quoted byte cut short by the line end is ignored",
         header + bitmap + "inputChar_a = \"\ninputChar_b = \"A\ninputChar_c = 42, 1, 0, 4, 5, 0, 0\n",
         true,
         5,
         {{'A', {}}, {'"', {}}, {'B', 1}},
         {}},
        {"a glyph line without its six numbers is ignored",
         header + bitmap + "inputChar_a = 41, 1, 0, 4, 5, 0\ninputChar_b = 42, 1, 0, x, 5, 0, 0\n",
         false,
         0,
         {{'A', {}}, {'B', {}}},
         {"glyph line without its six numbers, ignored."}},
        {"CR LF line ends and empty lines are harmless",
         ReplaceAll(Fixture(), "\n", "\r\n\r\n"),
         true,
         14,
         {{'A', 0, 1, 2}, {'?', 30}},
         {}},
        {"a zero byte ends the descriptor",
         header + bitmap + "inputChar_a = 41, 1, 0, 4, 5, 0, 0\n" + std::string(1, '\0') +
             "inputChar_b = 42, 1, 0, 4, 5, 0, 0\n",
         true,
         5,
         {{'A', 1}, {'B', {}}},
         {}},
    };
    // Each case gets its own log capture and writes its descriptor over the previous one, so no
    // case sees another's reports.
    for (const Case& c : cases) {
        CLogCapture log;
        CByteFont font(WriteDescriptor(c.descriptor));
        EXPECT_EQ(font.IsValid(), c.valid) << c.name;
        EXPECT_EQ(font.GetHeight(), c.height) << c.name;
        for (const SGlyphExpectation& glyph : c.glyphs) {
            nreSprite* sprite = font.GetGlyphSprite(glyph.byte);
            // The sprite must be null exactly when the case expects no glyph.
            ASSERT_EQ(sprite != nullptr, glyph.rectX.has_value()) << c.name << ": byte " << int(glyph.byte);
            if (sprite == nullptr)
                continue;
            float x = 0, y = 0, width = 0, height = 0;
            // Only x of the texture rectangle is compared; it shows which glyph line was kept.
            sprite->GetTextureRect(x, y, width, height);
            EXPECT_EQ(x, *glyph.rectX) << c.name << ": byte " << int(glyph.byte);
            EXPECT_EQ(font.GetPre(glyph.byte), glyph.pre) << c.name << ": byte " << int(glyph.byte);
            EXPECT_EQ(font.GetPost(glyph.byte), glyph.post) << c.name << ": byte " << int(glyph.byte);
            EXPECT_EQ(sprite->GetTexture() != nullptr, glyph.textured) << c.name << ": byte " << int(glyph.byte);
        }
        for (const std::string& report : c.reports)
            EXPECT_TRUE(log.Contains(report)) << c.name << ": no report \"" << report << "\" in\n" << log.Text();
        if (c.reports.empty()) {
            EXPECT_FALSE(log.Contains("Error:")) << c.name << ":\n" << log.Text();
        }
    }
}

TEST_F(ByteFontTest, BitmapIsLookedForBesideTheDescriptor)
{
    struct Case {
        const char* name;
        std::wstring descriptorPath;
        std::string image;
    };
    // The same descriptor is written at two depths, to test relative paths with and without a
    // folder.
    folder.Write("fonts/font.txt", Fixture());
    folder.Write("font.txt", Fixture());
    // The requested image keeps the descriptor's folder as written, with slashes or backslashes,
    // followed by the image name.
    const Case cases[] = {
        {"a folder with slashes", ToWideString((folder / "fonts/font.txt").generic_string()),
         (folder / "fonts").generic_string() + "/bytes.png"},
        {"a folder with backslashes", L"fonts\\font.txt", "fonts\\bytes.png"},
        {"no folder: the bare image name", L"font.txt", "bytes.png"},
    };
    // Relative descriptor paths resolve from the working directory, so it is moved to the folder
    // and restored after the loop.
    const boost::filesystem::path previous = boost::filesystem::current_path();
    boost::filesystem::current_path(folder.Path());
    for (const Case& c : cases) {
        // Only the request made by this case's font is compared.
        nre.requestedTextures.clear();
        CByteFont font(c.descriptorPath);
        EXPECT_EQ(font.GetHeight(), 14) << c.name;
        EXPECT_EQ(nre.requestedTextures, std::vector<std::string>{c.image}) << c.name;
    }
    boost::filesystem::current_path(previous);
}

TEST_F(ByteFontTest, MissingDescriptorGivesAnInvalidFontQuietly)
{
    CLogCapture log;
    // With no file the font is invalid, and no Error line is logged.
    CByteFont font(ToWideString((folder / "nowhere.txt").string()));
    EXPECT_FALSE(font.IsValid());
    EXPECT_FALSE(log.Contains("Error:")) << log.Text();
}

TEST_F(ByteFontTest, GivenTextureIsUsedAndKeptLoadedOneIsFreed)
{
    // A texture owned by the test, handed to the font.
    const nreTexture given = nre.AddTexture(64, 64);
    {
        CMemoryByteFont font("fonts/font.txt", Fixture(), given);
        EXPECT_TRUE(font.IsValid());
        EXPECT_EQ(font.GetTexture(), given);
        EXPECT_EQ(font.GetGlyphSprite('A')->GetTexture(), given);
        EXPECT_TRUE(nre.requestedTextures.empty()) << "Bitmap lines are ignored";
    }
    // Destroying that font leaves the given texture loaded.
    EXPECT_TRUE(nre.freedTextures.empty());
    {
        // A font that loaded its own texture from the Bitmap line frees it when destroyed.
        CByteFont font(WriteDescriptor(Fixture()));
    }
    ASSERT_EQ(nre.loadedTextures.size(), 1u);
    // The one texture loaded is the one freed.
    EXPECT_EQ(nre.freedTextures, nre.loadedTextures);
}

class ByteFontTextTest : public ByteFontTest {
protected:
    // Text tests draw with the in-memory font over a 64 x 64 texture, so they need no files.
    CMemoryByteFont font{"font.txt", Fixture(), nre.AddTexture(64, 64)};
    const std::vector<nreQuad>& quads = nre.quads;
};

TEST_F(ByteFontTextTest, WidthAddsSpaceBeforeAndAfterEveryByte)
{
    struct Case {
        const char* name;
        std::string text;
        bool allLines;
        float scale;
        float tracking;
        float width;
    };
    // With tracking 1 at scale 2: (1 + 10 + 2 + 1) + (0 + 8 + 1 + 1) = 24, doubled to 48; the two
    // UTF-8 bytes come to 6 + 6 = 12.
    const Case cases[] = {
        {"pre, width and post", "AB", false, 1, 0, 13 + 9},
        {"tracking after every byte, everything scaled", "AB", false, 2, 1, (14 + 10) * 2},
        {"a carriage return ends the line, as in drawing", "A\rB", false, 1, 0, 13},
        {"first line only", "A\nAB", false, 1, 0, 13},
        {"widest line, empty lines skipped", "AB\n\n\r\nA", true, 1, 0, 22},
        {"bytes of UTF-8 text are characters of their own", "\xC3\xA9", false, 1, 0, 12},
        {"a zero byte ends the text", std::string("AB\0AB", 5), true, 1, 0, 22},
    };
    // Scale and tracking stay set on the font, so each case sets both.
    for (const Case& c : cases) {
        font.SetScale(c.scale);
        font.SetTracking(c.tracking);
        EXPECT_FLOAT_EQ(font.GetStringWidth(c.text, c.allLines), c.width) << c.name;
    }
}

TEST_F(ByteFontTextTest, LineSplittingKeepsTheBytesOfTextThatIsNoUtf8)
{
    // Latin-1 text as a byte font's content has it: no byte may come back as U+FFFD. The engine's
    // byte font splits lines with this very function.
    const std::string text = "A\xE9"
                             "B \xFF\x80 AB\xE4\xB8";
    // At 1000 the text fits on one line, while at 30 and at 1 it breaks; joining the lines must
    // still give back every byte.
    for (float maxWidth : {1000.0f, 30.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "width " << maxWidth);
        std::string joined;
        for (const std::string& line : SplitTextToLinesByWidth(font, text, maxWidth))
            joined += line;
        EXPECT_EQ(joined, text);
    }
    // At a width that needs no break, exactly one line comes back, unchanged.
    EXPECT_EQ(SplitTextToLinesByWidth(font, text, 1000), std::vector<std::string>{text});
}

TEST_F(ByteFontTextTest, HeightIsTheTallestGlyph)
{
    // 14 is B's height, the tallest in the fixture.
    EXPECT_EQ(font.GetHeight(), 14);
    font.SetSpacing(2.0f);
    // The second line adds spacing 2 times height 14.
    EXPECT_FLOAT_EQ(font.GetStringHeight("A\nA"), 14 + 28);
}

TEST_F(ByteFontTextTest, GlyphsArePlacedAfterTheirSpaceBeforeOnTheLine)
{
    // The pen is at (100, 50), and the zero byte ends the text after the second line's A.
    font.Render(100, 50, ALIGN_LEFT, std::string("AB\nA\0B", 6));
    ASSERT_EQ(quads.size(), 3u) << "nothing after the zero byte";
    // A starts at 100 + pre 1, with its top exactly at y 50, and is 10 x 12 in size.
    EXPECT_FLOAT_EQ(Left(quads[0]), 101);
    EXPECT_FLOAT_EQ(Top(quads[0]), 50);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 111);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 62);
    // B starts at 100 + A's advance 13 + B's pre 0.
    EXPECT_FLOAT_EQ(Left(quads[1]), 113);
    // The second line starts 50 + the font height 14 down.
    EXPECT_FLOAT_EQ(Top(quads[2]), 64);
}

TEST_F(ByteFontTextTest, RightAlignedLinesEndAtX)
{
    font.Render(200, 0, ALIGN_RIGHT, "AB\nA");
    ASSERT_EQ(quads.size(), 3u);
    // Each line ends at 200: 200 - 22 and 200 - 13, each plus A's pre of 1.
    EXPECT_FLOAT_EQ(Left(quads[0]), 200 - 22 + 1);
    EXPECT_FLOAT_EQ(Left(quads[2]), 200 - 13 + 1);
}

TEST_F(ByteFontTextTest, ColourAndInclineReachEveryGlyph)
{
    font.SetColor(0x7F00FF00);
    font.SetIncline(4.0f);
    font.Render(0, 0, ALIGN_LEFT, "AB");
    ASSERT_EQ(quads.size(), 2u);
    for (const nreQuad& quad : quads)
        for (const nreVertex& v : quad.v)
            EXPECT_EQ(v.col, 0x7F00FF00u);
    // Incline 4 moves A's top-left corner to 1 + 4 and leaves the bottom-left one at 1.
    EXPECT_NEAR(quads[0].v[0].x, 1 + 4, kTolerance);
    EXPECT_NEAR(quads[0].v[3].x, 1, kTolerance);
}

TEST_F(ByteFontTextTest, JustifyCountsBytes)
{
    // "AB AB" is 50 wide: the free 4 pixels go 2 to the space and 0.5 to each letter.
    font.RenderInRect(0, 0, 54, 100, ALIGN_JUSTIFY, "AB AB AB");
    // Seven quads: A, B, space, A, B on the first line and A, B on the second; the space at the
    // break is not drawn.
    ASSERT_EQ(quads.size(), 7u);
    // 13.5 = A's advance 13 + its share 0.5.
    EXPECT_FLOAT_EQ(Left(quads[1]), 13.5f);
    EXPECT_FLOAT_EQ(Left(quads[2]), 23 + 1) << "the space";
    // Second B: the space ends at 23 + 6, plus its 2 gives 31, then A's 13 + 0.5 gives 44.5.
    EXPECT_FLOAT_EQ(Left(quads[4]), 44.5f);
    EXPECT_FLOAT_EQ(Left(quads[6]), 13) << "the last line is not widened";
    // The second line sits one font height, 14, lower.
    EXPECT_FLOAT_EQ(Top(quads[5]), 14);
}

TEST_F(ByteFontTextTest, RectangleTextIsCutAtTheBufferSize)
{
    CLogCapture log;
    float textHeight = 0.0f;
    // 3000 bytes on a line wide enough for all of them.
    font.RenderInRect(0, 0, 1e6f, 100, ALIGN_LEFT, std::string(3000, 'A'), &textHeight);
    EXPECT_TRUE(log.Contains("Assertion failed: (BUFFER_SIZE > str.size())")) << log.Text();
    // After the assertion is logged, the text is cut to BUFFER_SIZE - 1 bytes, each drawn as one
    // quad.
    EXPECT_EQ(quads.size(), nreByteFont::BUFFER_SIZE - 1);
    // One line tall, so the cut text did not wrap.
    EXPECT_FLOAT_EQ(textHeight, 14);
}

TEST_F(ByteFontTest, EngineFontSplitsLinesByItsOwnWidths)
{
    CByteFont font(WriteDescriptor(Fixture()));
    // "AB AB" is 50 wide, so at 30 it breaks after the space, which stays on the first line.
    EXPECT_EQ(font.SplitTextToLines("AB AB", 30), (std::vector<std::string>{"AB ", "AB"}));
}

} // namespace
