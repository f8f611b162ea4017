#include "Strings/LineSplitting.h"

#include "core/nreUnicode.h"

#include <string_view>

namespace ZAV {

namespace {

// Closing brackets and quotes, small kana, iteration and prolonged-sound marks, and the
// punctuation that belongs to the character before it.
constexpr std::u16string_view kNotAtLineStart =
    u")]\uFF5D\u3015\u3009\u300B\u300D\u300F\u3011\u3019\u3017\u301F\u2019\u201D\uFF60\u00BB"
    u"\u30FD\u30FE\u30FC\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
    u"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
    u"\u31F0\u31F1\u31F2\u31F3\u31F4\u31F5\u31F6\u31F7\u31F8\u31F9\u31FA\u31FB\u31FC\u31FD\u31FE\u31FF"
    u"\u3005\u303B\u2010\u30A0\u2013\u301C?!\u203C\u2047\u2048\u2049\u30FB\u3001:;,\u3002."
    u"\u2014\u2026\u2025\u3033\u3034\u3035";

// Opening brackets and quotes, and the marks that must not be split from what follows.
constexpr std::u16string_view kNotAtLineEnd =
    u"([\uFF5B\u3014\u3008\u300A\u300C\u300E\u3010\u3018\u3016\u301D\u2018\u201C\uFF5F\u00AB"
    u"\u2014\u2026\u2025\u3033\u3034\u3035";

struct SRange {
    char16_t first;
    char16_t last;
};

// CJK symbols and punctuation, hiragana, katakana, the unified ideographs of Unicode 6.1 and the
// fullwidth ASCII forms; bounds included.
constexpr SRange kCjkRanges[] = {
    {0x3000, 0x303F}, {0x3041, 0x309F}, {0x30A0, 0x30FF}, {0x4E00, 0x9FCB}, {0xFF01, 0xFF5E},
};

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kSpace = u' ';

} // namespace

bool CanStartLine(char16_t unit)
{
    return kNotAtLineStart.find(unit) == std::u16string_view::npos;
}

bool CanEndLine(char16_t unit)
{
    return kNotAtLineEnd.find(unit) == std::u16string_view::npos;
}

bool IsCJK(char16_t unit)
{
    for (const SRange& range : kCjkRanges)
        if (unit >= range.first && unit <= range.last)
            return true;
    return false;
}

std::vector<std::string> SplitTextToWords(const std::string& text)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::vector<std::string> words;
    std::u16string current;
    const auto emit = [&words](std::u16string& unit) {
        words.push_back(Utf16ToUtf8(unit));
        unit.clear();
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const char16_t next = i + 1 < units.size() ? units[i + 1] : u'\0';
        if (unit == kLineFeed || unit == kSpace) {
            if (!current.empty())
                emit(current);
            std::u16string alone(1, unit);
            emit(alone);
            continue;
        }
        current.push_back(unit);
        if (IsCJK(unit)) {
            // A closing mark after the character joins it on the next round.
            if (CanEndLine(unit) && !(IsCJK(next) && !CanStartLine(next)))
                emit(current);
        } else if (IsCJK(next) && CanStartLine(next)) {
            emit(current);
        }
    }
    if (!current.empty())
        emit(current);
    return words;
}

} // namespace ZAV
