// The reader of "[FONT]" descriptors.
#include "helpers/nreByteFont.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace ZAV {

namespace {

constexpr const char* kNreByteFontDescriptorModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr std::string_view kHeader = "[FONT]";
constexpr std::string_view kBitmapKey = "Bitmap";
constexpr std::string_view kGlyphKey = "inputChar_";
constexpr const char* kLineEnds = "\r\n";
constexpr char kQuote = '"';
constexpr int kMaxByte = 255;
constexpr int kGlyphNumbers = 6;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void SkipSpaces(const std::string& line, size_t& position)
{
    while (position < line.size() && IsSpace(line[position]))
        ++position;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A signed decimal as scanf's "%d" reads it (leading white space, optional sign, digits),
// refused when it does not fit an int.
bool ReadInt(const std::string& line, size_t& position, int& value)
{
    SkipSpaces(line, position);
    size_t p = position;
    const bool negative = p < line.size() && line[p] == '-';
    if (p < line.size() && (line[p] == '-' || line[p] == '+'))
        ++p;
    const size_t digitsStart = p;
    long long magnitude = 0;
    // kLimit is INT_MAX + 1 so that "-2147483648" can be read; a magnitude past it stops the scan
    // at once, which also keeps long long from overflowing.
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p) {
        magnitude = magnitude * kDecimalBase + (line[p] - '0');
        if (magnitude > kLimit)
            return false;
    }
    if (p == digitsStart)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    // A positive 2147483648 passes the loop but is refused here; on any refusal position is left
    // after the skipped spaces, not after the digits.
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    position = p;
    return true;
}

// The glyph's byte after the line's first "=": a quoted byte, or hexadecimal digits. A code
// past 255 stops growing there and is refused like any other code outside a byte.
bool ReadGlyphCode(const std::string& line, size_t& position, int& code)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    position = equals + 1;
    // Only plain spaces are skipped here, not tabs.
    while (position < line.size() && line[position] == ' ')
        ++position;
    if (position < line.size() && line[position] == kQuote) {
        constexpr size_t kQuotedLength = 3;
        // A quoted code needs three characters; the middle one is taken as the byte and the third
        // is stepped over unchecked, so "A" gives 65.
        if (line.size() - position < kQuotedLength)
            return false;
        code = static_cast<unsigned char>(line[position + 1]);
        position += kQuotedLength;
        return true;
    }
    code = 0;
    // Hex digits are read until a non-digit: 41 gives 65, 100 gives 256 and is refused; past 255
    // the code stops growing so it cannot overflow, and no digits at all gives code 0.
    for (int digit; position < line.size() && (digit = HexDigit(line[position])) >= 0; ++position)
        if (code <= kMaxByte)
            code = code * kHexBase + digit;
    return code <= kMaxByte;
}

} // namespace

void nreByteFont::LoadDescriptor(const std::string& path, std::string_view text)
{
    // The descriptor was read as a zero-terminated text.
    text = text.substr(0, text.find('\0'));
    size_t position = 0;
    bool headerRead = false;
    while (position < text.size()) {
        const size_t end = std::min(text.find_first_of(kLineEnds, position), text.size());
        const std::string line(text.substr(position, end - position));
        // Lines end at any run of CR and LF characters, so blank lines are never seen.
        position = std::min(text.find_first_not_of(kLineEnds, end), text.size());
        if (!headerRead) {
            // The first line must be exactly [FONT], with no trailing space, or nothing is read.
            if (line != kHeader)
                return;
            headerRead = true;
        } else if (StartsWith(line, std::string(kBitmapKey))) {
            // A given texture or an earlier successful Bitmap line wins; a Bitmap line whose image
            // fails to load leaves room for a later one.
            if (texture_ == nullptr)
                ReadBitmapLine(path, line);
        } else if (StartsWith(line, std::string(kGlyphKey))) {
            // Glyph sprites are built on texture_ as it is when the line is read, so the Bitmap
            // line must come before the glyph lines.
            ReadGlyphLine(line);
        }
    }
}

// "Bitmap = name": the image beside the descriptor.
void nreByteFont::ReadBitmapLine(const std::string& path, const std::string& line)
{
    size_t position = kBitmapKey.size();
    SkipSpaces(line, position);
    // The key must be followed by optional spaces and '='; a line such as BitmapX = a.png is
    // ignored.
    if (position >= line.size() || line[position] != '=')
        return;
    ++position;
    SkipSpaces(line, position);
    const size_t wordEnd =
        std::find_if(line.begin() + static_cast<ptrdiff_t>(position), line.end(), IsSpace) - line.begin();
    if (wordEnd == position)
        return;
    // The folder runs up to the last backslash, or the last slash when there is none: fonts/a.fnt
    // and a.png give fonts/a.png.
    size_t folderEnd = path.rfind('\\');
    if (folderEnd == std::string::npos)
        folderEnd = path.rfind('/');
    const std::string imagePath =
        (folderEnd == std::string::npos ? std::string() : path.substr(0, folderEnd + 1)) +
        line.substr(position, wordEnd - position);
    const nreTexture texture = platform_ ? platform_->Texture_Load(ToWideString(imagePath), false) : nullptr;
    if (texture == nullptr) {
        ReportError(kNreByteFontDescriptorModule, imagePath + " - texture not found.");
        return;
    }
    texture_ = texture;
    ownsTexture_ = true;
}

// "inputChar_... = byte, x, y, width, height, pre, post".
void nreByteFont::ReadGlyphLine(const std::string& line)
{
    size_t position = 0;
    int code = 0;
    if (!ReadGlyphCode(line, position, code))
        return;
    // inputChar_65 = "A", 0, 0, 8, 12, 1, 1 gives x 0, y 0, width 8, height 12, pre 1, post 1;
    // each number must follow a comma.
    int numbers[kGlyphNumbers] = {};
    for (int& number : numbers) {
        SkipSpaces(line, position);
        if (position >= line.size() || line[position] != ',' || !ReadInt(line, ++position, number)) {
            ReportError(kNreByteFontDescriptorModule,
                        "\"" + line + "\" - glyph line without its six numbers, ignored.");
            // A bad line changes nothing, so an earlier glyph for the same byte stays.
            return;
        }
    }
    const auto [x, y, width, height, pre, post] = numbers;
    auto sprite = std::make_unique<nreSprite>(texture_, static_cast<float>(x), static_cast<float>(y),
                                              static_cast<float>(width), static_cast<float>(height));
    ApplyColorAndBlend(*sprite);
    // A later line for the same byte replaces its sprite and spacing.
    sprites_[static_cast<size_t>(code)] = std::move(sprite);
    pre_[static_cast<size_t>(code)] = static_cast<float>(pre);
    post_[static_cast<size_t>(code)] = static_cast<float>(post);
    // height_ only grows, so it ends as the tallest glyph's height.
    height_ = std::max(height_, static_cast<int32_t>(height));
}

} // namespace ZAV
