/*
 * Generates the box-glyph test font as an AngelCode BMFont text descriptor, plus PNG page pictures
 * to go with it. Every char line points at x=0, y=0 on the page. All glyphs therefore sample the
 * same corner, and a solid page makes each box a solid block of its colour.
 */
#include "support/BoxFont.h"

#include "support/ImageFixtures.h"

#include <sstream>
#include <vector>

namespace ZAV::Test {

namespace {

// Writes one char line. xoffset is always 0, and every glyph is on page 0 with all four channels
// (chnl=15).
std::string CharLine(int code, int x, int y, int width, int height, int yoffset, int advance)
{
    std::ostringstream line;
    line << "char id=" << code << " x=" << x << " y=" << y << " width=" << width << " height=" << height
         << " xoffset=0 yoffset=" << yoffset << " xadvance=" << advance << " page=0 chnl=15\n";
    return line.str();
}

} // namespace

std::string BoxFontDescriptor(const std::string& pageFile)
{
    // These seven CJK codes are listed once, each drawn as a 20 x 20 box with no y offset.
    const int cjk[] = {0x4E00, 0x4E8C, 0x4E09, 0x3001, 0x3002, 0x300C, 0x300D};
    std::string chars;
    int count = 0;
    // The space has zero size, so it advances the pen without drawing any pixels.
    chars += CharLine(' ', 0, 0, 0, 0, 0, static_cast<int>(kBoxSpaceAdvance));
    ++count;
    // Covers codes 33 to 126, which is 94 characters, so the chars count comes to 1 + 94 + 7 =
    // 102.
    for (int code = 33; code < 127; ++code, ++count)
        chars += CharLine(code, 0, 0, static_cast<int>(kBoxGlyphWidth), static_cast<int>(kBoxGlyphHeight),
                          static_cast<int>(kBoxGlyphTop), static_cast<int>(kBoxAdvance));
    for (const int code : cjk) {
        chars += CharLine(code, 0, 0, 20, 20, 0, static_cast<int>(kBoxCjkAdvance));
        ++count;
    }
    // base=16 and a 32 x 32 page scale go into the common line, alongside the line height taken
    // from kBoxLineHeight.
    return "info face=\"Boxes\" size=16 bold=0 italic=0\n"
           "common lineHeight=" +
           std::to_string(kBoxLineHeight) +
           " base=16 scaleW=32 scaleH=32 pages=1 packed=0\n"
           "page id=0 file=\"" +
           pageFile +
           "\"\n"
           "chars count=" +
           std::to_string(count) + "\n" + chars;
}

std::string SolidPicture(int width, int height, uint32_t argb)
{
    return ImageFixtures::AsString(
        ImageFixtures::EncodeArgbPNG(width, height,
                                     std::vector<uint32_t>(static_cast<std::size_t>(width * height), argb)));
}

std::string HalfPicture(int width, int height, uint32_t argb)
{
    // Pixels start at 0, which has zero alpha in ARGB and so is transparent.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height), 0u);
    // Only the first width / 2 columns are coloured. For an odd width such as 5, that is 2
    // coloured columns and 3 transparent ones.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = argb;
    return ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(width, height, pixels));
}

} // namespace ZAV::Test
