#include "Helpers/JsonText.h"

#include "Strings/HexDigit.h"

#include <boost/property_tree/ptree.hpp>

namespace ZAV {

namespace {

using boost::property_tree::ptree;

// Prepared text carries an escaped byte as the escape of the character U+0000 followed by the
// byte's two hexadecimal digits; a real U+0000 becomes the mark of the byte 00. A string read by
// the tree reader so holds a zero byte only as the start of a mark.
constexpr char kMark = '\0';
constexpr std::string_view kMarkEscape = "\\u0000";
constexpr std::string_view kByteEscape = "\\uDC";
constexpr unsigned kFirstEscapedByte = 0xDC80;
constexpr unsigned kLastEscapedByte = 0xDCFF;
constexpr const char* kHexDigits = "0123456789ABCDEF";

// The continuation bytes after a lead byte as the tree reader counts them (laxer than strict
// UTF-8: it takes over-long forms and encoded surrogates); -1 for a byte it refuses as a lead.
int TrailingBytes(unsigned char c)
{
    if (c < 0x80)
        return 0;
    if (c < 0xC0)
        return -1;
    if (c < 0xE0)
        return 1;
    if (c < 0xF0)
        return 2;
    return c < 0xF8 ? 3 : -1;
}

bool IsTrail(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The four hexadecimal digits as a number, or -1.
int HexQuad(std::string_view digits)
{
    int value = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void AppendHexByte(std::string& out, unsigned byte)
{
    out += kHexDigits[(byte >> 4) & 0xF];
    out += kHexDigits[byte & 0xF];
}

// The length of the sequence starting at `at` that the tree reader takes, or 0.
std::size_t AcceptedSequence(std::string_view text, std::size_t at)
{
    const int trailing = TrailingBytes(static_cast<unsigned char>(text[at]));
    if (trailing < 0 || at + static_cast<std::size_t>(trailing) >= text.size())
        return 0;
    for (int i = 1; i <= trailing; ++i)
        if (!IsTrail(static_cast<unsigned char>(text[at + i])))
            return 0;
    return static_cast<std::size_t>(trailing) + 1;
}

std::string RestoredText(const std::string& text)
{
    if (text.find(kMark) == std::string::npos)
        return text;
    std::string restored;
    restored.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (text[i] != kMark || low < 0) {
            restored += text[i];
            continue;
        }
        restored += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return restored;
}

} // namespace

std::string EscapeNonUtf8Bytes(std::string_view json)
{
    std::string escaped;
    escaped.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        if (const std::size_t length = AcceptedSequence(json, i); length != 0) {
            escaped.append(json.substr(i, length));
            i += length;
            continue;
        }
        escaped += kByteEscape;
        AppendHexByte(escaped, static_cast<unsigned char>(json[i]));
        ++i;
    }
    return escaped;
}

std::optional<SPreparedJson> PrepareJsonText(std::string_view text, const STreeLimits& limits, std::string& fault)
{
    SPreparedJson prepared;
    std::string& out = prepared.text;
    out.reserve(text.size());
    std::size_t depth = 0;
    bool inString = false;
    // "\uD8xx\uDCxx" is one character, not an escaped byte.
    bool afterHighSurrogate = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                if (++depth > limits.maxDepth) {
                    fault = DepthFault(limits);
                    return std::nullopt;
                }
            } else if ((c == '}' || c == ']') && depth > 0) {
                --depth;
            }
            out += c;
            continue;
        }
        const bool unicodeEscape = c == '\\' && i + 5 < text.size() && text[i + 1] == 'u';
        if (!unicodeEscape) {
            inString = c != '"';
            out += c;
            // Any other escape is copied whole, so its second character is never taken for a quote.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            afterHighSurrogate = false;
            continue;
        }
        const int code = HexQuad(text.substr(i + 2, 4));
        if (code == 0 || (code >= static_cast<int>(kFirstEscapedByte) &&
                          code <= static_cast<int>(kLastEscapedByte) && !afterHighSurrogate)) {
            out += kMarkEscape;
            AppendHexByte(out, static_cast<unsigned>(code) & 0xFF);
            prepared.marked = true;
        } else {
            out.append(text.substr(i, 6));
        }
        afterHighSurrogate = code >= 0xD800 && code <= 0xDBFF;
        i += 5;
    }
    return prepared;
}

std::string JsonDepthFault(std::string_view text, const STreeLimits& limits)
{
    std::string fault;
    PrepareJsonText(text, limits, fault);
    return fault;
}

void RestoreEscapedBytes(ptree& tree)
{
    tree.data() = RestoredText(tree.data());
    for (auto child = tree.begin(); child != tree.end(); ++child) {
        RestoreEscapedBytes(child->second);
        if (child->first.find(kMark) == std::string::npos)
            continue;
        // Keys are constant in the tree: the child moves to a new entry in the same place.
        const auto renamed = tree.insert(child, ptree::value_type(RestoredText(child->first), ptree()));
        renamed->second.swap(child->second);
        tree.erase(child);
        child = renamed;
    }
}

} // namespace ZAV
