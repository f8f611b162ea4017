/*
 * Thin wrappers over the shared Unicode helpers and Boost string algorithms, plus a few
 * hand-written routines for hex, splitting and joining. Every function takes its input by value or
 * const reference and returns a new result, with no shared state. Wide strings are the middle step
 * wherever code points matter. Case and trimming use the classic locale, which gives the same
 * bytes whatever the process locale is.
 */
#include "Strings/StringUtils.h"

#include "Strings/nreUnicode.h"

#include <boost/algorithm/string.hpp>

#include <algorithm>
#include <cstdio>
#include <locale>

namespace ZAV {

namespace {

// Classification and byte-wise case mapping use the classic locale: text is UTF-8, and a
// single-byte user locale would treat UTF-8 continuation bytes (0x85, 0xA0, 0xC0...) as spaces or
// letters and cut characters apart. In every UTF-8 locale the result is the same.
const std::locale& ClassicLocale()
{
    return std::locale::classic();
}

// EscapeRegexString puts a backslash before each byte found here, so "a.b" becomes "a\.b".
constexpr std::string_view kRegexSpecials = "$()*+-.?[]^{|}\\";

} // namespace

std::wstring ToWideString(std::string_view utf8)
{
    return Utf8ToWide(utf8);
}

std::string WideToUtf8(std::wstring_view wide)
{
    return WideToUtf8Codepoints(wide);
}

std::string AnsiToUtf8(std::string_view ansi)
{
    // Decoding to wide and encoding back turns any input into UTF-8, because the "ANSI" side is
    // UTF-8 here.
    return WideToUtf8(Utf8ToWide(ansi));
}

std::string WideToAnsi(std::wstring_view wide)
{
    // The result is UTF-8, the same as WideToUtf8 gives.
    return WideToUtf8(wide);
}

std::string ToLowerUtf8(std::string_view utf8)
{
    return Utf8MapCase(utf8);
}

std::string IntToHexString(uint32_t value)
{
    char buffer[16];
    // "0x" plus eight digits and the terminator take 11 bytes, so 16 always fits: 255 gives
    // "0x000000FF".
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

int32_t HexStringToInt(std::string_view text)
{
    // No validation, as callers have always relied on: any byte maps to some digit, and a letter
    // past 'f' (even the 'x' of a "0x" prefix) counts as 15.
    uint32_t result = 0;
    for (const char byte : text) {
        int value = static_cast<int8_t>(byte);
        // Traced: 'a' (97) becomes 58, then 10. 'A' (65) becomes 58, then 10. '7' (55) becomes 7.
        // Each digit shifts the earlier ones four bits left, so "1F" gives 31.
        if (value > 96)
            value -= 39;
        if (value > 64)
            value -= 7;
        value -= 48;
        const int digit = std::min(value, 15);
        result = result << 4 | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(result);
}

std::string TrimCopy(const std::string& text)
{
    return boost::algorithm::trim_copy(text, ClassicLocale());
}

std::string TrimNewLines(const std::string& text)
{
    // Only '\n' is stripped, at both ends, so a "\r" before a final "\n" stays.
    return boost::algorithm::trim_copy_if(text, [](char c) { return c == '\n'; });
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement)
{
    return boost::algorithm::replace_all_copy(text, search, replacement);
}

std::string EraseAll(const std::string& text, const std::string& search)
{
    return boost::algorithm::erase_all_copy(text, search);
}

std::string EscapeRegexString(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (kRegexSpecials.find(c) != std::string_view::npos)
            result += '\\';
        result += c;
    }
    return result;
}

bool StartsWith(const std::string& text, const std::string& part)
{
    return boost::algorithm::starts_with(text, part);
}

bool EndsWith(const std::string& text, const std::string& part)
{
    return boost::algorithm::ends_with(text, part);
}

std::string ReplaceFirst(const std::string& text, const std::string& search, const std::string& replacement)
{
    return boost::algorithm::replace_first_copy(text, search, replacement);
}

std::string ReplaceLast(const std::string& text, const std::string& search, const std::string& replacement)
{
    return boost::algorithm::replace_last_copy(text, search, replacement);
}

std::string EraseHead(const std::string& text, int count)
{
    return boost::algorithm::erase_head_copy(text, count);
}

std::string EraseTail(const std::string& text, int count)
{
    return boost::algorithm::erase_tail_copy(text, count);
}

std::string ToUpperCopy(const std::string& text)
{
    return boost::algorithm::to_upper_copy(text, ClassicLocale());
}

std::string ToLowerCopy(const std::string& text)
{
    return boost::algorithm::to_lower_copy(text, ClassicLocale());
}

std::string EscapeNewLines(const std::string& text)
{
    return ReplaceAll(text, "\n", "\\n");
}

bool IsAscii(uint32_t code)
{
    return code < 128;
}

std::vector<std::string> ExplodeTextBySeparator(const std::string& text, const std::string& separators)
{
    std::vector<std::string> pieces;
    // Each character of separators splits on its own. Empty pieces are dropped, so "a,,b" split on
    // "," gives {"a","b"}, and a text made only of separators gives an empty vector.
    if (text.empty() || separators.empty())
        return pieces;
    // Wide strings hold whole code points, so a separator outside the basic plane never splits a
    // surrogate pair apart.
    const std::wstring wideText = ToWideString(text);
    const std::wstring wideSeparators = ToWideString(separators);
    const std::wstring_view view(wideText);
    size_t position = 0;
    while (position < wideText.size()) {
        const size_t found = wideText.find_first_of(wideSeparators, position);
        const size_t pieceEnd = found == std::wstring::npos ? wideText.size() : found;
        if (pieceEnd > position)
            pieces.push_back(WideToUtf8(view.substr(position, pieceEnd - position)));
        if (found == std::wstring::npos)
            break;
        position = found + 1;
    }
    return pieces;
}

std::vector<std::string> ExplodeTextBySeparators(const std::string& text,
                                                 const std::vector<std::string>& separators)
{
    std::vector<std::string> pieces;
    if (text.empty() || separators.empty())
        return pieces;
    const std::wstring wideText = ToWideString(text);
    std::vector<std::wstring> wideSeparators;
    wideSeparators.reserve(separators.size());
    for (const std::string& separator : separators)
        wideSeparators.push_back(ToWideString(separator));

    const std::wstring_view view(wideText);
    size_t position = 0;
    bool anyFound = false;
    // Each separator stays at the end of the piece it closes. The earliest match wins, and of
    // matches at one place the longest wins. With {"-","--"}, "a--b-c" gives "a--", then "b-",
    // then the rest "c".
    for (;;) {
        size_t earliest = std::wstring::npos;
        size_t earliestLength = 0;
        for (const std::wstring& separator : wideSeparators) {
            if (separator.empty())
                continue; // it would match everywhere without advancing
            const size_t found = wideText.find(separator, position);
            if (found == std::wstring::npos)
                continue;
            if (found < earliest || (found == earliest && separator.size() > earliestLength)) {
                earliest = found;
                earliestLength = separator.size();
            }
        }
        if (earliest == std::wstring::npos)
            break;
        anyFound = true;
        const size_t pieceEnd = earliest + earliestLength;
        pieces.push_back(WideToUtf8(view.substr(position, pieceEnd - position)));
        position = pieceEnd;
    }
    // With no separator in the text, the whole text comes back as one piece.
    if (!anyFound)
        pieces.push_back(WideToUtf8(view));
    else if (position < wideText.size())
        pieces.push_back(WideToUtf8(view.substr(position)));
    return pieces;
}

std::string JoinStrings(const std::vector<std::string>& strings, const std::string& separator)
{
    constexpr size_t kReservePerElement = 64;
    std::string result;
    // Only a capacity guess; longer elements still append correctly.
    result.reserve(strings.size() * kReservePerElement);
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i > 0)
            result += separator;
        result += strings[i];
    }
    return result;
}

int32_t GetLinesCount(const std::string& text)
{
    // Counts line breaks plus one, so "" gives 1 and "a\n" gives 2.
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

} // namespace ZAV
