/*
 * Turns a font file into a bitmap font: RenderGlyphs rasterises each code with FreeType into an
 * SGlyph, PackGlyphs places the glyphs in shelves on one page, PagePixels paints that page, and
 * Descriptor writes the AngelCode BMFont text descriptor. The order matters, because PackGlyphs
 * fills in the x and y that PagePixels and Descriptor read, and RenderGlyphs can set the page's
 * base and line height that Descriptor prints. WriteBitmapFont chains these steps, tries page
 * sizes from small to large, and writes the PNG and the .fnt into the same folder.
 */
#include "BitmapFont.h"

#include "GeneratedSources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace ZAV::Tools {

namespace {

// Fails on a code the font has no glyph for (index 0), on a render error, or on a bitmap that is
// not greyscale. An empty bitmap, as a space gives, passes whatever its mode.
bool RenderGlyph(const std::string& tool, FT_Face face, uint32_t code, SGlyph& glyph)
{
    if (FT_Get_Char_Index(face, code) == 0) {
        std::cerr << tool << ": the font has no glyph for U+" << std::hex << code << std::dec << "\n";
        return false;
    }
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        std::cerr << tool << ": cannot render U+" << std::hex << code << std::dec << "\n";
        return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) {
        std::cerr << tool << ": U+" << std::hex << code << std::dec << " is not a grey bitmap\n";
        return false;
    }
    glyph.code = code;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // The advance is 26.6 fixed point, and adding 32 before the shift rounds to the nearest pixel:
    // 672 (10.5 px) gives 11, 660 gives 10.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    for (int row = 0; row < glyph.height; ++row) {
        // Rows are read at multiples of pitch, which can exceed the width, and copied tightly,
        // width bytes each, into coverage.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.width,
                  glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
    }
    return true;
}

} // namespace

// Each range is inclusive: {0x41, 0x43} gives 0x41, 0x42 and 0x43, and a range whose last is below
// its first gives none.
std::vector<uint32_t> CodesOf(const std::vector<SCodeRange>& ranges)
{
    std::vector<uint32_t> codes;
    for (const SCodeRange& range : ranges)
        for (uint32_t code = range.first; code <= range.last; ++code)
            codes.push_back(code);
    return codes;
}

bool RenderGlyphs(const std::string& tool, const std::string& fontFile, const std::vector<uint32_t>& codes,
                  SFontPage& page, std::vector<SGlyph>& glyphs, bool keepPageMetrics)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::cerr << tool << ": cannot open " << fontFile << "\n";
        // When FT_New_Face fails no face exists yet, so only the library is released.
        if (library != nullptr)
            FT_Done_FreeType(library);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(page.pixelSize));
    if (!keepPageMetrics) {
        // Rounded up, so that accents and descenders stay inside the line.
        page.base = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        page.lineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);
    }
    // glyphs[i] belongs to codes[i], whether or not it renders.
    glyphs.assign(codes.size(), SGlyph{});
    bool rendered = true;
    for (size_t i = 0; i < codes.size(); ++i)
        rendered = RenderGlyph(tool, face, codes[i], glyphs[i]) && rendered;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return rendered;
}

// Shelf packing: each cell is the glyph plus a border on every side, and with shared borders
// neighbouring cells overlap by one border. The x and y are the cell's corner. It returns false
// once a shelf would pass the page's height, with some glyphs already placed.
bool PackGlyphs(std::vector<SGlyph>& glyphs, const SFontPage& page)
{
    std::vector<SGlyph*> order;
    for (SGlyph& glyph : glyphs)
        order.push_back(&glyph);
    // Tallest first keeps shelves tight, and the stable sort keeps equal heights in code order, so
    // the layout is the same on each run.
    std::stable_sort(order.begin(), order.end(),
                     [](const SGlyph* a, const SGlyph* b) { return a->height > b->height; });
    const int overlap = page.sharedBorders ? page.border : 0;
    int x = 0;
    int y = 0;
    int shelfHeight = 0;
    for (SGlyph* glyph : order) {
        const int width = glyph->width + 2 * page.border;
        const int height = glyph->height + 2 * page.border;
        // With width 256, border 1 and glyphs 10 wide (cells of 12), the 22nd cell would end at
        // 264, so it starts a new shelf below the tallest cell so far.
        if (x + width > page.width) {
            x = 0;
            y += shelfHeight - overlap;
            shelfHeight = 0;
        }
        if (y + height > page.height)
            return false;
        glyph->x = x;
        glyph->y = y;
        x += width - overlap;
        shelfHeight = std::max(shelfHeight, height);
    }
    return true;
}

// The page is white with alpha 0, and each glyph's coverage becomes the alpha of its pixels,
// offset by the border inside its cell.
std::vector<uint8_t> PagePixels(const std::vector<SGlyph>& glyphs, const SFontPage& page)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(page.width) * page.height * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 0xFF;
    for (const SGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col) {
                const size_t pixel = static_cast<size_t>(glyph.y + page.border + row) * page.width +
                                     static_cast<size_t>(glyph.x + page.border + col);
                rgba[pixel * 4 + 3] = glyph.coverage[static_cast<size_t>(row) * glyph.width + col];
            }
    return rgba;
}

// Glyphs come by value, so sorting them by code leaves the caller's order alone. Width and height
// include both borders. The yoffset runs from the base down to the cell top: base 12, top 9 and
// border 1 give 2.
std::string Descriptor(std::vector<SGlyph> glyphs, const SFontPage& page)
{
    std::sort(glyphs.begin(), glyphs.end(), [](const SGlyph& a, const SGlyph& b) { return a.code < b.code; });
    const int border = page.border;
    std::ostringstream text;
    text << "info face=\"" << page.face << "\" size=" << page.pixelSize
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=" << border << ","
         << border << "," << border << "," << border << " spacing=0,0\n";
    text << "common lineHeight=" << page.lineHeight << " base=" << page.base << " scaleW=" << page.width
         << " scaleH=" << page.height << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    text << "page id=0 file=\"" << page.fileName << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    char line[160];
    for (const SGlyph& glyph : glyphs) {
        std::snprintf(line, sizeof(line),
                      "char id=%-5u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d xadvance=%-5d "
                      "page=0  chnl=15\n",
                      glyph.code, glyph.x, glyph.y, glyph.width + 2 * border, glyph.height + 2 * border,
                      glyph.left - border, page.base - glyph.top - border, glyph.advance);
        text << line;
    }
    return text.str();
}

namespace {

// Tries 256×128, 256×256, 512×256 and so on up to 2048×2048, and keeps the first that fits. The
// positions from that last PackGlyphs pass are the ones kept. When none fits, the page is left at
// 2048×2048.
bool PackOnSmallestPage(std::vector<SGlyph>& glyphs, SFontPage& page)
{
    for (int side = 256; side <= 2048; side *= 2)
        for (const int height : {side / 2, side}) {
            page.width = side;
            page.height = height;
            if (PackGlyphs(glyphs, page))
                return true;
        }
    return false;
}

} // namespace

// The .fnt names its page by file name alone, so both files go into the same folder. An empty PNG
// fails with no message here. The && chain writes no .fnt when the PNG is not written.
bool WriteBitmapFont(const std::string& tool, const std::string& folder, const std::string& name,
                     const std::string& fontFile, int pixelSize, const std::vector<uint32_t>& codes)
{
    SFontPage page;
    page.face = name;
    page.pixelSize = pixelSize;
    page.fileName = name + "_0.png";
    page.sharedBorders = false;
    std::vector<SGlyph> glyphs;
    if (!RenderGlyphs(tool, fontFile, codes, page, glyphs, false))
        return false;
    if (!PackOnSmallestPage(glyphs, page)) {
        std::cerr << tool << ": the glyphs of " << name << " do not fit a page\n";
        return false;
    }
    const std::vector<uint8_t> png = EncodeRgbaPng(PagePixels(glyphs, page), page.width, page.height);
    const std::string pagePath = folder + "/" + page.fileName;
    return !png.empty() && MakeFolderOf(tool, pagePath) &&
           WriteFile(tool, pagePath, std::string(png.begin(), png.end())) &&
           WriteFile(tool, folder + "/" + name + ".fnt", Descriptor(glyphs, page));
}

} // namespace ZAV::Tools
