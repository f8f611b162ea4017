/*
 * Turns a shader file's raw bytes into UTF-8 text. Decode picks the encoding from a leading
 * byte-order mark and strips the mark; UTF-16 is assembled into units and converted. Trailing NUL
 * characters are cut afterwards.
 */
#include "core/Linux/Shader/nreHlslSource.h"

#include "Strings/nreUnicode.h"

namespace {

constexpr unsigned char Utf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr size_t Utf16UnitSize = 2;

// False whenever the data is shorter than the mark.
bool StartsWith(const uint8_t* bytes, size_t size, const unsigned char* mark, size_t markSize)
{
    if (size < markSize)
        return false;
    for (size_t i = 0; i < markSize; ++i)
        if (bytes[i] != mark[i])
            return false;
    return true;
}

std::string Utf16ToText(const uint8_t* bytes, size_t size, bool bigEndian)
{
    std::u16string units;
    units.reserve(size / Utf16UnitSize);
    // A trailing odd byte cannot be a character; it is dropped.
    for (size_t i = 0; i + 1 < size; i += Utf16UnitSize) {
        const char16_t high = bytes[bigEndian ? i : i + 1];
        const char16_t low = bytes[bigEndian ? i + 1 : i];
        units.push_back(static_cast<char16_t>(high << 8 | low));
    }
    return Utf16ToUtf8(units);
}

std::string Decode(const uint8_t* bytes, size_t size)
{
    constexpr unsigned char LittleEndianMark[] = {0xFF, 0xFE};
    constexpr unsigned char BigEndianMark[] = {0xFE, 0xFF};
    if (StartsWith(bytes, size, Utf8Mark, sizeof(Utf8Mark)))
        return std::string(reinterpret_cast<const char*>(bytes) + sizeof(Utf8Mark), size - sizeof(Utf8Mark));
    if (StartsWith(bytes, size, LittleEndianMark, sizeof(LittleEndianMark)))
        return Utf16ToText(bytes + Utf16UnitSize, size - Utf16UnitSize, false);
    if (StartsWith(bytes, size, BigEndianMark, sizeof(BigEndianMark)))
        return Utf16ToText(bytes + Utf16UnitSize, size - Utf16UnitSize, true);
    // Anything without a mark is taken as UTF-8 as it stands, unchecked.
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

} // namespace

std::string nreHlslSourceToUtf8(const uint8_t* bytes, size_t size)
{
    std::string text = Decode(bytes, size);
    // Some editors end a file with NUL characters, which the compiler would read as text.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}
