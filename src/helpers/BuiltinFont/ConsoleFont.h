#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ZAV {

// The built-in monospaced console font, made by tools/console_font: one 256 x 256 page and a
// BMFont text descriptor whose one "page" line names kConsoleFontPageName. The engine builds a
// font from the descriptor text and the decoded page, so nothing is read from disk.
constexpr std::string_view kConsoleFontPageName = "ConsoleFont_0.png";

// The page as the bytes of a PNG file.
std::span<const uint8_t> ConsoleFontPage();
// The descriptor text (UTF-8, lines ended by "\n").
std::string_view ConsoleFontDescriptor();

} // namespace ZAV
