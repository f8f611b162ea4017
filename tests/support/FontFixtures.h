#pragma once

#include <string>

namespace ZAV::Test {

// A BMFont text descriptor of line height 20 with one page (named pageFile) and glyphs of known
// sizes, in font pixels:
//   'A' rectangle (0, 0, 10, 12), offset (1, 2), advance 10
//   'B' rectangle (10, 0, 8, 12), offset (0, 2), advance 8
//   ' ' rectangle (20, 0, 0, 0),  offset (0, 0), advance 5
//   '?' rectangle (30, 0, 6, 12), offset (0, 2), advance 6
//   U+4E00, U+4E8C, U+3001, U+3002, U+300C, U+300D: 20 x 20 squares in the second row, advance 20
// and one kerning pair, ('A', 'B') = -2.
std::string BMFontFixture(const std::string& pageFile = "fixture_0.png");

// The same without a "?" glyph.
std::string BMFontFixtureWithoutFallback();

} // namespace ZAV::Test
