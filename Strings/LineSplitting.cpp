#include "Strings/LineSplitting.h"

#include "Strings/nreUnicode.h"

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
    u"\u2014\u2026\u2025\u3033\u3034\u3035"
    u"\uFF09\uFF0C\uFF01\uFF1F\uFF1A\uFF1B";

// Opening brackets and quotes, and the marks that must not be split from what follows.
constexpr std::u16string_view kNotAtLineEnd =
    u"([\uFF08\uFF5B\u3014\u3008\u300A\u300C\u300E\u3010\u3018\u3016\u301D\u2018\u201C\uFF5F\u00AB"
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
    // The classes work on UTF-16 units; characters beyond U+FFFF belong to none of the sets, and
    // an invalid byte decodes as U+FFFD, which does not either. Units are cut from the text's own
    // bytes, so nothing is re-encoded.
    const auto inBmp = [](int32_t code) { return code >= 0 && code <= 0xFFFF; };
    const auto cjk = [&](int32_t code) { return inBmp(code) && IsCJK(static_cast<char16_t>(code)); };
    const auto canStart = [&](int32_t code) { return !inBmp(code) || CanStartLine(static_cast<char16_t>(code)); };
    const auto canEnd = [&](int32_t code) { return !inBmp(code) || CanEndLine(static_cast<char16_t>(code)); };

    std::vector<std::string> words;
    size_t unitStart = 0;
    const auto cutAt = [&](size_t end) {
        if (end > unitStart)
            words.emplace_back(text, unitStart, end - unitStart);
        unitStart = end;
    };
    for (size_t offset = 0; offset < text.size();) {
        const size_t begin = offset;
        const int32_t code = Utf8NextCodePoint(text, offset);
        size_t after = offset;
        const int32_t next = offset < text.size() ? Utf8NextCodePoint(text, after) : 0;
        if (code == kLineFeed || code == kSpace) {
            cutAt(begin);
            cutAt(offset);
            continue;
        }
        // A mark that cannot start a line joins the character before it, whatever its script;
        // one that cannot end a line joins the CJK character after it.
        if (cjk(code)) {
            if (canEnd(code) && canStart(next))
                cutAt(offset);
        } else if (cjk(next) && canStart(next) && canEnd(code)) {
            cutAt(offset);
        }
    }
    cutAt(text.size());
    return words;
}

} // namespace ZAV
