#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV::Tools {

// Renders TrueType glyphs with FreeType into one white page whose alpha is the coverage, and
// writes the BMFont text descriptor of that page: what the engine's bitmap fonts read.

struct SCodeRange {
    uint32_t first;
    uint32_t last;
};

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

struct SFontPage {
    std::string face; // the descriptor's face name
    int pixelSize = 0;
    int lineHeight = 0;
    int base = 0;   // from the top of a line to the baseline
    int border = 1; // transparent pixels around every glyph
    // Neighbours share their border pixels: fine for text drawn at whole pixels and its own size;
    // text that is scaled or placed between pixels needs borders of its own, or filtering picks
    // up the neighbour's edge.
    bool sharedBorders = true;
    int width = 256;
    int height = 256;
    std::string fileName; // the page's PNG, beside the descriptor
};

std::vector<uint32_t> CodesOf(const std::vector<SCodeRange>& ranges);

// Every code must have a glyph in the font; false after a message on the standard error output
// naming the tool. The line height and base are the face's own for the pixel size.
bool RenderGlyphs(const std::string& tool, const std::string& fontFile, const std::vector<uint32_t>& codes,
                  SFontPage& page, std::vector<SGlyph>& glyphs, bool keepPageMetrics);

// Shelf packing, tallest glyphs first; false when they do not fit the page.
bool PackGlyphs(std::vector<SGlyph>& glyphs, const SFontPage& page);

// White everywhere; the coverage goes into alpha, so the font's colour tints the text.
std::vector<uint8_t> PagePixels(const std::vector<SGlyph>& glyphs, const SFontPage& page);

std::string Descriptor(std::vector<SGlyph> glyphs, const SFontPage& page);

// A whole font for text objects, which scale their text and place it between pixels (glyphs with
// borders of their own): the codes of the TrueType font at the pixel size on the smallest page
// that holds them (square powers of two from 256, each before its wider half-height form),
// written as "<name>.fnt" and "<name>_0.png" into the folder, which is made when missing. False
// after a message on the standard error output naming the tool.
bool WriteBitmapFont(const std::string& tool, const std::string& folder, const std::string& name,
                     const std::string& fontFile, int pixelSize, const std::vector<uint32_t>& codes);

} // namespace ZAV::Tools
