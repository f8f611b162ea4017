// Renders the engine's built-in console font: every character a console needs (ASCII, Latin-1,
// Cyrillic and common punctuation) from a monospaced TrueType font through FreeType, packed into
// one 256 x 256 page, with a BMFont text descriptor. Both are written as byte arrays of C++
// sources that the engine compiles in, and the font's license is copied next to them.
//
//   console_font [font file] [output folder] [license file]
#include "GeneratedSources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kDefaultOutputFolder = ZAV_SOURCE_DIR "/src/helpers/BuiltinFont";
constexpr const char* kDefaultLicenseFile = "/usr/share/doc/fonts-dejavu-core/copyright";

constexpr int kPageSize = 256;
constexpr int kPixelSize = 18;
constexpr int kLineHeight = 24;
// Distance from the top of a line to the baseline: the ascent plus the leading above it.
constexpr int kBase = 19;
// A transparent pixel around every glyph inside its rectangle, so that filtering of scaled or
// fractionally placed text never picks up a neighbour. Neighbours share their border pixels.
constexpr int kBorder = 1;
constexpr const char* kPageName = "ConsoleFont_0.png";

struct SRange {
    uint32_t first;
    uint32_t last;
};

// ASCII, Latin-1, the whole basic Cyrillic block with the Ukrainian ghe, then the punctuation,
// currency and symbols that texts and logs commonly use, and the replacement character that
// stands for invalid UTF-8.
constexpr SRange kCharacters[] = {
    {0x0020, 0x007E}, {0x00A0, 0x00FF}, {0x0400, 0x045F}, {0x0490, 0x0491},
    {0x2013, 0x2014}, {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022},
    {0x2026, 0x2026}, {0x2030, 0x2030}, {0x2039, 0x203A}, {0x20AC, 0x20AC},
    {0x2116, 0x2116}, {0x2122, 0x2122}, {0x2212, 0x2212}, {0xFFFD, 0xFFFD},
};
constexpr size_t kExpectedCharacterCount = 309;

struct SGlyph {
    uint32_t code = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage; // width x height, top row first
    int x = 0;                     // of the bordered rectangle on the page
    int y = 0;
};

std::vector<uint32_t> CharacterCodes()
{
    std::vector<uint32_t> codes;
    for (const SRange& range : kCharacters)
        for (uint32_t code = range.first; code <= range.last; ++code)
            codes.push_back(code);
    return codes;
}

bool RenderGlyph(FT_Face face, uint32_t code, SGlyph& glyph)
{
    if (FT_Get_Char_Index(face, code) == 0) {
        std::cerr << "console_font: the font has no glyph for U+" << std::hex << code << "\n";
        return false;
    }
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        std::cerr << "console_font: cannot render U+" << std::hex << code << "\n";
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) {
        std::cerr << "console_font: U+" << std::hex << code << " is not a grey bitmap\n";
        return false;
    }
    glyph.code = code;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    for (int row = 0; row < glyph.height; ++row) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return true;
}

// Shelf packing, tallest glyphs first; bordered rectangles overlap by their shared border.
bool Pack(std::vector<SGlyph>& glyphs)
{
    std::vector<SGlyph*> order;
    for (SGlyph& glyph : glyphs)
        order.push_back(&glyph);
    std::stable_sort(order.begin(), order.end(), [](const SGlyph* a, const SGlyph* b) { return a->height > b->height; });
    int x = 0;
    int y = 0;
    int shelfHeight = 0;
    for (SGlyph* glyph : order) {
        const int width = glyph->width + 2 * kBorder;
        const int height = glyph->height + 2 * kBorder;
        if (x + width > kPageSize) {
            x = 0;
            y += shelfHeight - kBorder;
            shelfHeight = 0;
        }
        if (y + height > kPageSize)
            return false;
        glyph->x = x;
        glyph->y = y;
        x += width - kBorder;
        shelfHeight = std::max(shelfHeight, height);
    }
    return true;
}

// White everywhere; the coverage goes into alpha, so the font's colour tints the text.
std::vector<uint8_t> PagePixels(const std::vector<SGlyph>& glyphs)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 0xFF;
    for (const SGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col) {
                const size_t pixel =
                    static_cast<size_t>(glyph.y + kBorder + row) * kPageSize + static_cast<size_t>(glyph.x + kBorder + col);
                rgba[pixel * 4 + 3] = glyph.coverage[static_cast<size_t>(row) * glyph.width + col];
            }
    return rgba;
}

std::string Descriptor(std::vector<SGlyph> glyphs)
{
    std::sort(glyphs.begin(), glyphs.end(), [](const SGlyph& a, const SGlyph& b) { return a.code < b.code; });
    std::ostringstream text;
    text << "info face=\"ConsoleFont\" size=" << kPixelSize
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << kBorder << ","
         << kBorder << "," << kBorder << "," << kBorder << " spacing=0,0\n";
    text << "common lineHeight=" << kLineHeight << " base=" << kBase << " scaleW=" << kPageSize
         << " scaleH=" << kPageSize << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    text << "page id=0 file=\"" << kPageName << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    char line[160];
    for (const SGlyph& glyph : glyphs) {
        std::snprintf(line, sizeof(line),
                      "char id=%-5u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d "
                      "page=0  chnl=15\n",
                      glyph.code, glyph.x, glyph.y, glyph.width + 2 * kBorder, glyph.height + 2 * kBorder,
                      glyph.left - kBorder, kBase - glyph.top - kBorder, glyph.advance);
        text << line;
    }
    return text.str();
}

std::string ByteArraySource(const std::string& comment, const std::string& declaration, const uint8_t* bytes,
                            size_t size, const std::string& accessor)
{
    std::ostringstream source;
    source << "// Generated by tools/console_font from DejaVu Sans Mono (license in ConsoleFontLicense.txt).\n"
           << "// " << comment << " Do not edit: run the tool again.\n"
           << "#include \"helpers/BuiltinFont/ConsoleFont.h\"\n\n"
           << "namespace ZAV {\n\nnamespace {\n\n"
           << declaration << "[" << size << "] = {\n";
    source << ZAV::Tools::ByteArrayLines(bytes, size);
    source << "};\n\n} // namespace\n\n" << accessor << "\n\n} // namespace ZAV\n";
    return source.str();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    return ZAV::Tools::WriteFile("console_font", path, bytes);
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::cerr << "console_font: cannot read " << from << "\n";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return WriteFile(to, bytes.str());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string fontFile = argc > 1 ? argv[1] : kDefaultFontFile;
    const std::string outputFolder = argc > 2 ? argv[2] : kDefaultOutputFolder;
    const std::string licenseFile = argc > 3 ? argv[3] : kDefaultLicenseFile;

    const std::vector<uint32_t> codes = CharacterCodes();
    if (codes.size() != kExpectedCharacterCount) {
        std::cerr << "console_font: the character list holds " << codes.size() << " characters, not "
                  << kExpectedCharacterCount << "\n";
        return 1;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::cerr << "console_font: cannot open " << fontFile << "\n";
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    std::vector<SGlyph> glyphs(codes.size());
    bool rendered = true;
    for (size_t i = 0; i < codes.size(); ++i)
        rendered = RenderGlyph(face, codes[i], glyphs[i]) && rendered;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!rendered)
        return 1;

    if (!Pack(glyphs)) {
        std::cerr << "console_font: the glyphs do not fit one " << kPageSize << " x " << kPageSize << " page\n";
        return 1;
    }
    const std::vector<uint8_t> png = ZAV::Tools::EncodeRgbaPng(PagePixels(glyphs), kPageSize, kPageSize);
    if (png.empty()) {
        std::cerr << "console_font: PNG encoding failed\n";
        return 1;
    }
    const std::string descriptor = Descriptor(glyphs);

    const bool written =
        WriteFile(outputFolder + "/ConsoleFontPage.cpp",
                  ByteArraySource("The page \"" + std::string(kPageName) + "\" as a PNG file.", "const uint8_t kPage",
                                  png.data(), png.size(),
                                  "std::span<const uint8_t> ConsoleFontPage()\n{\n    return kPage;\n}")) &&
        WriteFile(outputFolder + "/ConsoleFontDescriptor.cpp",
                  ByteArraySource("The BMFont text descriptor.", "const char kDescriptor",
                                  reinterpret_cast<const uint8_t*>(descriptor.data()), descriptor.size(),
                                  "std::string_view ConsoleFontDescriptor()\n{\n    return {kDescriptor, sizeof(kDescriptor)};\n}")) &&
        CopyFile(licenseFile, outputFolder + "/ConsoleFontLicense.txt");
    if (!written)
        return 1;
    std::cout << "console_font: " << glyphs.size() << " glyphs, page " << png.size() << " bytes, descriptor "
              << descriptor.size() << " bytes\n";
    return 0;
}
