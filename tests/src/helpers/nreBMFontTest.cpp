/*
 * Checks CBMFont against text font descriptors: how char, page, common and kerning lines are read,
 * which faults leave the font invalid or unloaded and what each logs, and where page textures come
 * from. A font is built either from a descriptor path, whose folder is used to load page files, or
 * from descriptor text plus a list of already loaded textures, which serve the pages in order and
 * are not freed by the font. The texture platform records requested, loaded and freed textures,
 * and the log capture collects reports for the checks.
 */
#include "helpers/BMFont.h"

#include "Strings/StringUtils.h"
#include "support/FontFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TextureFileNRE.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// Line height 20 and one page, the base the cases add their own lines to.
constexpr const char* kCommon = "common lineHeight=20 base=16 scaleW=256 scaleH=128 pages=1\n";
constexpr const char* kPage = "page id=0 file=\"page.png\"\n";

// Builds a char line with fixed geometry; the id is a long long so -1 and ids above 65535 can be
// written.
std::string Char(long long id, int xadvance, int page = 0)
{
    return "char id=" + std::to_string(id) +
           " x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=" + std::to_string(xadvance) +
           " page=" + std::to_string(page) + " chnl=15\n";
}

class BMFontTest : public ::testing::Test {
protected:
    // Fonts are read from "fonts/", where the page "page.png" lies.
    std::wstring WriteDescriptor(const std::string& text)
    {
        folder.Write("fonts/page.png", "pixels");
        return ToWideString(folder.Write("fonts/font.fnt", text).string());
    }

    CTempFolder folder;
    CTextureFilePlatform platform{folder.Path()};
    CTextureFileNRE& nre = platform.Instance();
};

TEST_F(BMFontTest, DescriptorEdgeCases)
{
    // A missing xadvance means FindGlyph must return null for that code.
    struct SGlyphExpectation {
        uint32_t code;
        std::optional<int32_t> xadvance; // none: no glyph
    };
    struct Case {
        const char* name;
        std::string descriptor;
        bool valid;
        size_t pages;
        std::vector<SGlyphExpectation> glyphs;
        std::vector<std::string> reports;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> kerning = {};
    };
    // A char line that has an id, x and y but no xadvance.
    const std::string missingAdvance = "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 page=0\n";
    // 65601 & 0xFFFF is 65, so that line also lands on 'A'. A quoted name is cut at the space,
    // leaving the text up to and including the opening quote. Page ids are ignored for numbering,
    // so id=5 becomes page 0 and glyphs asking for page 5 are dropped. Without a common line, or
    // with line height 0, the font is invalid yet its page and glyphs are still read. Keywords are
    // matched by case, so "Char" is skipped, and a kerning line without amount reads as 0.
    const Case cases[] = {
        {"id -1 is code 0xFFFF", kCommon + std::string(kPage) + Char(-1, 7), true, 1, {{0xFFFF, 7}}, {}},
        {"id above 65535 keeps its low 16 bits",
         kCommon + std::string(kPage) + Char(65601, 7),
         true,
         1,
         {{65, 7}, {65601 & 0xFFFF, 7}},
         {}},
        {"a later line with the same id replaces the earlier one",
         kCommon + std::string(kPage) + Char(65, 7) + Char(65, 9),
         true,
         1,
         {{65, 9}},
         {}},
        {"CR LF line ends read like LF",
         ReplaceAll(kCommon + std::string(kPage) + Char(65, 7) + "kerning first=65 second=66 amount=-3\n", "\n",
                    "\r\n"),
         true,
         1,
         {{65, 7}},
         {},
         {{65, 66, -3}}},
        {"a counted char line without xadvance leaves the font unloaded, without throwing",
         kCommon + std::string(kPage) + Char(66, 8) + missingAdvance,
         false,
         0,
         {{65, {}}, {66, {}}},
         {"\"xadvance\" of a \"char\" line is not a number", "the font is not loaded"}},
        {"a value with letters after its digits is not a number",
         kCommon + std::string(kPage) +
             "char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=7px page=0\n",
         false,
         0,
         {{65, {}}},
         {"(\"7px\")"}},
        {"a char line without id, x or y is skipped",
         kCommon + std::string(kPage) + "char x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n" +
             "char id=67 x= y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n" + Char(66, 8),
         true,
         1,
         {{66, 8}, {67, {}}},
         {}},
        {"a page whose file is missing stays, without texture",
         kCommon + std::string("page id=0 file=\"gone.png\"\n") + Char(65, 7),
         true,
         1,
         {{65, 7}},
         {"gone.png - texture not found.", "Assertion failed: (tex)"}},
        {"a quoted file name with a space is cut at the space",
         kCommon + std::string("page id=0 file=\"my page.png\"\n") + Char(65, 7),
         true,
         1,
         {{65, 7}},
         {"\"my - texture not found."}},
        {"pages are numbered by their lines, not by their ids",
         kCommon + std::string("page id=5 file=\"page.png\"\n") + Char(65, 7, 0) + Char(66, 8, 5),
         true,
         1,
         {{65, 7}, {66, {}}},
         {"page 5 is not loaded: 1 glyphs dropped."}},
        {"a page line without an id does not count",
         kCommon + std::string("page file=\"page.png\"\n") + Char(65, 7),
         false,
         0,
         {{65, {}}},
         {"page 0 is not loaded: 1 glyphs dropped."}},
        {"no common line: not valid", kPage + Char(65, 7), false, 1, {{65, 7}}, {}},
        {"a common line without its line height leaves the font unloaded",
         "common base=16\n" + std::string(kPage) + Char(65, 7),
         false,
         0,
         {{65, {}}},
         {"\"lineHeight\" of a \"common\" line is not a number (\"\")"}},
        {"line height 0: not valid",
         "common lineHeight=0\n" + std::string(kPage) + Char(65, 7),
         false,
         1,
         {{65, 7}},
         {}},
        {"unknown lines, empty lines and runs of spaces are harmless",
         "info face=\"x\" size=16\n\n" + std::string(kCommon) + kPage + "chars count=1\n" +
             "char   id=65    x=1  y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=7 page=0\n" +
             "Char id=66 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=7 page=0\n",
         true,
         1,
         {{65, 7}, {66, {}}},
         {}},
        {"a later kerning pair replaces the earlier one",
         kCommon + std::string(kPage) + Char(65, 7) +
             "kerning first=65 second=66 amount=-3\nkerning first=65 second=66 amount=2\nkerning first=65 second=67\n",
         true,
         1,
         {{65, 7}},
         {},
         {{65, 66, 2}, {65, 67, 0}, {66, 65, 0}}},
    };
    // Each case gets its own log capture and font; the optional lets the constructor run inside
    // ASSERT_NO_THROW.
    for (const Case& c : cases) {
        CLogCapture log;
        std::optional<CBMFont> font;
        ASSERT_NO_THROW(font.emplace(WriteDescriptor(c.descriptor))) << c.name;
        EXPECT_EQ(font->IsValid(), c.valid) << c.name;
        EXPECT_EQ(font->GetPageCount(), c.pages) << c.name;
        for (const SGlyphExpectation& glyph : c.glyphs) {
            const nreGlyph* found = font->FindGlyph(glyph.code);
            // An assertion, so a missing glyph is never dereferenced below.
            ASSERT_EQ(found != nullptr, glyph.xadvance.has_value()) << c.name << ": code " << glyph.code;
            if (found != nullptr) {
                EXPECT_EQ(found->xadvance, *glyph.xadvance) << c.name << ": code " << glyph.code;
            }
        }
        for (const auto& [first, second, amount] : c.kerning)
            EXPECT_EQ(font->GetKerning(first, second), amount) << c.name;
        for (const std::string& report : c.reports)
            EXPECT_TRUE(log.Contains(report)) << c.name << ": no report \"" << report << "\" in\n" << log.Text();
        // A case that expects no report must log no error at all.
        if (c.reports.empty()) {
            EXPECT_FALSE(log.Contains("Error:")) << c.name << ":\n" << log.Text();
        }
    }
}

// Negative coordinates and offsets are kept as written, and the height is the line height of 20.
TEST_F(BMFontTest, GlyphKeepsEveryFieldOfItsLine)
{
    CBMFont font(
        WriteDescriptor(kCommon + std::string(kPage) +
                        "char id=65 x=11 y=-12 width=13 height=14 xoffset=-15 yoffset=16 xadvance=17 page=0\n"));
    const nreGlyph* glyph = font.FindGlyph('A');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(std::tie(glyph->x, glyph->y, glyph->width, glyph->height, glyph->xoffset, glyph->yoffset,
                       glyph->xadvance, glyph->page),
              std::make_tuple(11, -12, 13, 14, -15, 16, 17, 0));
    EXPECT_EQ(font.GetHeight(), 20);
}

// A missing descriptor is reported with its path converted to UTF-8, and no texture is requested.
TEST_F(BMFontTest, MissingDescriptorGivesAnInvalidFontAndOneErrorLine)
{
    CLogCapture log;
    const std::wstring path = ToWideString((folder / "nowhere.fnt").string());
    std::optional<CBMFont> font;
    ASSERT_NO_THROW(font.emplace(path));
    EXPECT_FALSE(font->IsValid());
    EXPECT_TRUE(log.Contains("Can't load file: " + WideToUtf8(path))) << log.Text();
    EXPECT_TRUE(nre.requestedTextures.empty());
}

TEST_F(BMFontTest, PagesLoadFromTheDescriptorsFolder)
{
    CBMFont font(WriteDescriptor(BMFontFixture("page.png")));
    EXPECT_TRUE(font.IsValid());
    ASSERT_EQ(nre.requestedTextures.size(), 1u);
    // The page is requested from the descriptor's folder, with forward slashes.
    EXPECT_EQ(nre.requestedTextures[0], (folder.Path() / "fonts").generic_string() + "/page.png");
}

// The working directory is changed so the bare name resolves, and restored after the font is gone.
TEST_F(BMFontTest, DescriptorWithoutFolderLoadsItsPagesByBareName)
{
    folder.Write("bare.fnt", BMFontFixture("page.png"));
    folder.Write("page.png", "pixels");
    const boost::filesystem::path previous = boost::filesystem::current_path();
    boost::filesystem::current_path(folder.Path());
    {
        CBMFont font(L"bare.fnt");
        EXPECT_TRUE(font.IsValid());
    }
    boost::filesystem::current_path(previous);
    EXPECT_EQ(nre.requestedTextures, std::vector<std::string>{"page.png"});
}

// Text with an empty texture list has no descriptor folder: that is logged as an assertion and the
// page file is requested by its bare name.
TEST_F(BMFontTest, TextWithoutTexturesReportsItHasNoFolderAndLoadsBarePageNames)
{
    CLogCapture log;
    CBMFont font(BMFontFixture("page.png"), {});
    EXPECT_TRUE(log.Contains("Assertion failed: (!fontDescriptionFilePath_.empty())")) << log.Text();
    EXPECT_EQ(nre.requestedTextures, std::vector<std::string>{"page.png"});
}

// One texture for two pages: page 1 is dropped with its two glyphs, only the given texture is used
// and nothing is requested.
TEST_F(BMFontTest, SuppliedTexturesServeThePagesInOrderAndAMissingOneDropsItsGlyphs)
{
    CLogCapture log;
    const nreTexture first = nre.AddTexture(64, 32);
    const std::string text = kCommon + std::string("page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n") +
                             Char(65, 7, 0) + Char(66, 8, 1) + Char(67, 9, 1);
    CBMFont font(text, {first});
    EXPECT_TRUE(nre.requestedTextures.empty());
    ASSERT_EQ(font.GetPageCount(), 1u);
    EXPECT_EQ(font.GetPageTexture(0), first);
    EXPECT_NE(font.FindGlyph('A'), nullptr);
    EXPECT_EQ(font.FindGlyph('B'), nullptr);
    EXPECT_EQ(font.FindGlyph('C'), nullptr);
    EXPECT_TRUE(log.Contains("b.png - no texture given for page 1.")) << log.Text();
    EXPECT_TRUE(log.Contains("page 1 is not loaded: 2 glyphs dropped.")) << log.Text();
}

// A given texture is never freed; one the font loaded itself is freed when the font is destroyed.
TEST_F(BMFontTest, FontFreesThePagesItLoadedButNotThoseItWasGiven)
{
    const nreTexture given = nre.AddTexture(256, 128);
    {
        CBMFont font(BMFontFixture(), {given});
    }
    EXPECT_TRUE(nre.freedTextures.empty());
    {
        CBMFont font(WriteDescriptor(BMFontFixture("page.png")));
    }
    ASSERT_EQ(nre.loadedTextures.size(), 1u);
    EXPECT_EQ(nre.freedTextures, nre.loadedTextures);
}

// Rotation reads back within 1e-4 of what was set, while the other settings read back exactly.
TEST_F(BMFontTest, SettingsStartAtTheirDefaultsAndReadBack)
{
    CBMFont font(BMFontFixture(), {nre.AddTexture(256, 128)});
    EXPECT_EQ(font.GetScale(), 1.0f);
    EXPECT_EQ(font.GetSpacing(), 1.0f);
    EXPECT_EQ(font.GetTracking(), 0.0f);
    EXPECT_EQ(font.GetRotation(), 0.0f);
    EXPECT_EQ(font.GetIncline(), 0.0f);
    EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(font.GetBlendMode(), NRE_BLEND_ALPHA);

    font.SetRotation(90.0f);
    EXPECT_NEAR(font.GetRotation(), 90.0f, 1e-4f);
    font.SetScale(2.5f);
    font.SetSpacing(1.5f);
    font.SetTracking(-1.0f);
    font.SetIncline(3.0f);
    EXPECT_EQ(font.GetScale(), 2.5f);
    EXPECT_EQ(font.GetSpacing(), 1.5f);
    EXPECT_EQ(font.GetTracking(), -1.0f);
    EXPECT_EQ(font.GetIncline(), 3.0f);
}

// Rendering "AB" gives one quad per glyph on different page textures, and both carry the blend
// mode and the colour on all four vertices.
TEST_F(BMFontTest, ColourAndBlendReachEveryPageAtOnce)
{
    const std::string text = kCommon + std::string("page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\n") +
                             Char(65, 7, 0) + Char(66, 8, 1);
    CBMFont font(text, {nre.AddTexture(64, 64), nre.AddTexture(64, 64)});
    font.SetColor(0x80FF0000);
    font.SetBlendMode(NRE_BLEND_ADD_COLOR | NRE_BLEND_ALPHA);
    EXPECT_EQ(font.GetColor(), 0x80FF0000u);
    EXPECT_EQ(font.GetBlendMode(), NRE_BLEND_ADD_COLOR | NRE_BLEND_ALPHA);
    font.Render(0, 0, ALIGN_LEFT, "AB");
    ASSERT_EQ(nre.quads.size(), 2u);
    EXPECT_NE(nre.quads[0].tex, nre.quads[1].tex);
    for (const nreQuad& quad : nre.quads) {
        EXPECT_EQ(quad.blend, NRE_BLEND_ADD_COLOR | NRE_BLEND_ALPHA);
        for (const nreVertex& v : quad.v)
            EXPECT_EQ(v.col, 0x80FF0000u);
    }
}

} // namespace
