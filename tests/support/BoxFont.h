#pragma once

#include <cstdint>
#include <string>

namespace ZAV::Test {

// The box-glyph font of the widget and screen tests: line height 20; every printable ASCII
// character is a filled box 8 wide and 16 high, 2 below the line's top, with an advance of 10 (so
// a string of n characters is 10 n wide); the space has no pixels and an advance of 5; the CJK characters
// U+4E00, U+4E8C, U+4E09, U+3001, U+3002, U+300C and U+300D are boxes of 20 x 20, advance 20.
// The page is one white picture, so every box is solid white.
inline constexpr int kBoxLineHeight = 20;
inline constexpr float kBoxAdvance = 10.0f;
inline constexpr float kBoxSpaceAdvance = 5.0f;
inline constexpr float kBoxGlyphWidth = 8.0f;
inline constexpr float kBoxGlyphTop = 2.0f;
inline constexpr float kBoxGlyphHeight = 16.0f;
inline constexpr float kBoxCjkAdvance = 20.0f;
std::string BoxFontDescriptor(const std::string& pageFile);
// A solid picture of the ARGB colour, PNG encoded.
std::string SolidPicture(int width, int height, uint32_t argb);
// The same with the left half of the colour and the right half transparent.
std::string HalfPicture(int width, int height, uint32_t argb);

} // namespace ZAV::Test
