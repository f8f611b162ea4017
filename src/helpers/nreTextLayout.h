#pragma once

#include "helpers/nreFont.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ZAV {

// A text broken to fit a rectangle's width, ready for nreFont::RenderText.
struct nreTextBlock {
    std::string text; // the lines, joined by "\n"
    int lineCount = 0;
    // One pair per line when justified: lines broken by the width or by "\r" are widened to the
    // full width, lines ended by "\n" or by the end of the text are not.
    nreJustificationPadding padding;
};

// measure: the font's width of a line (GetStringWidth with all lines). countCharacters: the
// characters of a line as the font steps through them when drawing (code points or bytes).
using nreLineMeasure = std::function<float(const std::string& line)>;
using nreCharacterCount = std::function<size_t(std::string_view line)>;

// Words are the runs between " ", "\n" and "\r". A word that makes its line wider than the width
// starts the next line, unless it is the first of its line: then it stays, and the delimiter
// after it ends the line. "\r" ends a line and becomes "\n"; "\n" ends a line.
nreTextBlock BreakTextToWidth(std::string text, float width, bool justify, const nreLineMeasure& measure,
                              const nreCharacterCount& countCharacters);

// The greedy packing of wrap units (SplitTextToWords) into lines no wider than maxWidth as the
// font measures them; a unit wider than the limit gets a line of its own, and a line feed unit
// closes its line.
std::vector<std::string> SplitTextToLinesByWidth(const nreFont& font, const std::string& text, float maxWidth);

} // namespace ZAV
