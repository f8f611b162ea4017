/*
 * Checks the built-in console font. Its BMFont descriptor must give one page, no kerning and a
 * fixed 11-pixel advance, with every console character's glyph inside the 256-pixel page and the
 * 24-pixel line. Its embedded page must decode as a 256-pixel square PNG. The third test draws the
 * font with the real window and GL renderer. It screenshots the result and checks that the first
 * two lines are inked only up to the width the font measured for them. The descriptor checks need
 * only a blank texture from a recording platform. The pixel test needs video, and it swaps in the
 * GL renderer factory and puts the previous one back afterwards.
 */
#include "helpers/BuiltinFont/ConsoleFont.h"

#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/LoadImage/LoadImage.h"
#include "core/Linux/NRE_Impl.h"
#include "core/NRE_Instance.h"
#include "helpers/BMFont.h"
#include "support/DecodedPixels.h"
#include "support/QuadRecordingNRE.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;

// These must match the descriptor: the page size, the line height and the shared advance.
constexpr int kPageSize = 256;
constexpr int kLineHeight = 24;
constexpr int kAdvance = 11;

struct SRange {
    uint32_t first;
    uint32_t last;
};

// What a console shows: ASCII, Latin-1, Cyrillic, the dashes, quotes and ellipsis, the euro
// sign and the replacement character that stands for invalid UTF-8.
constexpr SRange kConsoleCharacters[] = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x400, 0x45F},   {0x2013, 0x2014}, {0x2018, 0x201A},
    {0x201C, 0x201E}, {0x2026, 0x2026}, {0x20AC, 0x20AC}, {0xFFFD, 0xFFFD},
};

// Restarts one character past each match, so overlapping occurrences are counted too.
size_t Occurrences(std::string_view text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(ConsoleFont, DescriptorHoldsOneMonospacedPageOfConsoleCharacters)
{
    const std::string_view descriptor = ConsoleFontDescriptor();
    EXPECT_EQ(Occurrences(descriptor, "\nchar "), 309u);
    EXPECT_EQ(Occurrences(descriptor, "\nkerning "), 0u);
    EXPECT_NE(descriptor.find("page id=0 file=\"" + std::string(kConsoleFontPageName) + "\""),
              std::string_view::npos);

    CTempFolder folder;
    CQuadRecordingPlatform platform(folder.Path());
    // A blank texture of the page's size is enough, because only metrics are read.
    CBMFont font(std::string(descriptor), {platform.Instance().AddTexture(kPageSize, kPageSize)});
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetHeight(), kLineHeight);
    EXPECT_EQ(font.GetPageCount(), 1u);
    // The ranges cover 298 code points against 309 char lines, so only the listed characters are
    // checked.
    for (const SRange& range : kConsoleCharacters) {
        for (uint32_t code = range.first; code <= range.last; ++code) {
            const nreGlyph* glyph = font.FindGlyph(code);
            ASSERT_NE(glyph, nullptr) << std::hex << code;
            EXPECT_EQ(glyph->xadvance, kAdvance) << std::hex << code;
            EXPECT_GE(glyph->x, 0) << std::hex << code;
            EXPECT_GE(glyph->y, 0) << std::hex << code;
            EXPECT_LE(glyph->x + glyph->width, kPageSize) << std::hex << code;
            EXPECT_LE(glyph->y + glyph->height, kPageSize) << std::hex << code;
            EXPECT_GE(glyph->yoffset, 0) << std::hex << code;
            // A glyph may reach one pixel below the 24-pixel line, but no further.
            EXPECT_LE(glyph->yoffset + glyph->height, kLineHeight + 1) << std::hex << code;
        }
    }
    // "Console > 42" has 12 characters, so with a fixed advance and no kerning its width is 12 ×
    // 11 = 132.
    EXPECT_FLOAT_EQ(font.GetStringWidth("Console > 42", false), 12 * kAdvance);
}

TEST(ConsoleFont, PageIsA256PixelSquarePng)
{
    const std::span<const uint8_t> page = ConsoleFontPage();
    const ImageData image = DecodePNG(page.data(), page.size());
    ASSERT_TRUE(image.IsUsable());
    EXPECT_EQ(image.width, kPageSize);
    EXPECT_EQ(image.height, kPageSize);
}

// The real window and GL renderer under Xvfb: text in the built-in font lands where it is
// measured to be. The shot is kept in the build folder for a look.
TEST(ConsoleFontPixels, TextIsDrawnWhereItIsMeasured)
{
    constexpr int kWidth = 920;
    constexpr int kHeight = 160;
    constexpr uint32_t kBackground = 0xFF203040;
    constexpr float kLeft = 10.0f;
    const std::string lines[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789 {}[]()<>=+-*/\\|~^$#@%&!?",
        "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 \xD1\x8D\xD1\x82\xD0\xB8\xD1"
        "\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 \xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7"
        "\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA \xE2\x80\x94 \xC2\xAB\xC3\x86\xC3\xB8 "
        "\xC3\xA9\xC3\xA8 \xC3\x9F \xE2\x82\xAC 12\xC2\xBD\xC2\xBB \xE2\x80\xA6",
        "> print(\"Hello, console!\")",
    };

    ZAV_REQUIRE_VIDEO();
    CTempFolder folder;
    // The previous factory is kept so that it can be reinstalled on the skip path and at the end.
    const NRE_Impl::RendererFactory previous = NRE_Impl::InstallFactory(&GfxRenderer::Create);
    NRE* nre = NRE_Create();
    ASSERT_NE(nre, nullptr);
    nre->System_SetStateBool(nreBoolState::Windowed, true);
    // The window size equals the virtual size. The pixel checks rely on this, since they index the
    // screenshot with drawing coordinates.
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::VirtualWidth})
        nre->System_SetStateInt(size, kWidth);
    for (nreIntState size : {nreIntState::WindowHeight, nreIntState::VirtualHeight})
        nre->System_SetStateInt(size, kHeight);
    if (!nre->System_Initiate()) {
        nre->System_Release();
        NRE_Impl::InstallFactory(previous);
        GTEST_SKIP() << "no window with a GL 3.3 context here";
    }
    const std::span<const uint8_t> page = ConsoleFontPage();
    const nreTexture texture = nre->Texture_LoadFromMemory(page.data(), page.size(), false);
    ASSERT_NE(texture, nullptr);
    float widths[3] = {};
    {
        CBMFont font(std::string(ConsoleFontDescriptor()), {texture});
        ASSERT_TRUE(nre->Gfx_BeginScene());
        nre->Gfx_Clear(kBackground);
        // Line i is drawn at y = 10 + 24·i. Only the third line gets a colour and a shadow, and it
        // is left out of the checks below.
        for (int i = 0; i < 3; ++i) {
            widths[i] = font.GetStringWidth(lines[i], false);
            if (i == 2) {
                font.SetColor(0xFFFFE060);
                font.RenderWithShadow(kLeft, static_cast<float>(10 + kLineHeight * i), ALIGN_LEFT, lines[i]);
            } else {
                font.Render(kLeft, static_cast<float>(10 + kLineHeight * i), ALIGN_LEFT, lines[i]);
            }
        }
        font.SetColor(0xFFFFFFFF);
        // The box starts at y 90, below the rows of the two checked lines, so its wrapped text
        // cannot touch them.
        font.RenderInRect(kWidth / 2.0f, 90, kWidth / 2.0f - kLeft, 60, ALIGN_RIGHT | ALIGN_BOTTOM,
                          "Right-aligned at the bottom of its box, broken into lines by its width.");
        // The screenshot is taken before the scene ends.
        nre->System_SaveScreenshot((folder.Path() / "console_font.png").wstring());
        nre->Gfx_EndScene();
    }
    nre->Texture_Free(texture);
    nre->System_Release();
    NRE_Impl::InstallFactory(previous);

    boost::system::error_code ignored;
    // Keeps a copy of the shot in the build folder, and ignores any failure to copy it.
    boost::filesystem::copy_file(folder / "console_font.png", ZAV_TEST_BINARY_DIR "/console_font.png",
                                 boost::filesystem::copy_options::overwrite_existing, ignored);
    const std::string bytes = folder.Read("console_font.png");
    const ImageData shot = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(shot.IsUsable());
    const auto pixel = [&shot](int x, int y) { return DecodedPixel(shot, x, y); };
    // For the first two lines, pixels from two past the measured right edge to the window's edge
    // must all be background. Inside the measured width, more than a tenth of the pixels must be
    // inked and more than a fiftieth pure white.
    for (int i = 0; i < 2; ++i) {
        const int top = 10 + kLineHeight * i;
        const int right = static_cast<int>(kLeft + widths[i]);
        int inked = 0;
        int white = 0;
        for (int y = top; y < top + kLineHeight; ++y) {
            for (int x = static_cast<int>(kLeft); x < right; ++x) {
                inked += pixel(x, y) != kBackground;
                white += pixel(x, y) == 0xFFFFFFFF;
            }
            for (int x = right + 2; x < kWidth; ++x)
                ASSERT_EQ(pixel(x, y), kBackground)
                    << "line " << i << " drawn beyond its width at " << x << ", " << y;
        }
        const int area = (right - static_cast<int>(kLeft)) * kLineHeight;
        EXPECT_GT(inked, area / 10) << "line " << i;
        EXPECT_GT(white, area / 50) << "line " << i << " has solid glyph pixels";
    }
}

} // namespace
