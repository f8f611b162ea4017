#include "helpers/nreTextLayout.h"

#include "Strings/LineSplitting.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr char kSpace = ' ';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr const char* kWordDelimiters = " \n\r";
constexpr float kHalf = 0.5f;

// The free width goes half to the spaces and half to the other characters; a line of one kind
// gives it all to that kind. A line wider than the rectangle (one word too wide for it) is not
// squeezed.
std::pair<float, float> SpreadOverLine(const std::string& line, float width, const nreLineMeasure& measure,
                                       const nreCharacterCount& countCharacters)
{
    const float free = width - measure(line);
    const auto spaces = static_cast<size_t>(std::count(line.begin(), line.end(), kSpace));
    const size_t others = countCharacters(line) - spaces;
    if (free < 0.0f || (spaces == 0 && others == 0))
        return {0.0f, 0.0f};
    if (others == 0)
        return {free / static_cast<float>(spaces), 0.0f};
    if (spaces == 0)
        return {0.0f, free / static_cast<float>(others)};
    return {kHalf * free / static_cast<float>(spaces), kHalf * free / static_cast<float>(others)};
}

} // namespace

nreTextBlock BreakTextToWidth(std::string text, float width, bool justify, const nreLineMeasure& measure,
                              const nreCharacterCount& countCharacters)
{
    nreTextBlock block;
    size_t lineStart = 0;
    const auto endLine = [&](size_t lineEnd, bool widen) {
        ++block.lineCount;
        if (!justify)
            return;
        if (widen)
            block.padding.push_back(
                SpreadOverLine(text.substr(lineStart, lineEnd - lineStart), width, measure, countCharacters));
        else
            block.padding.emplace_back(0.0f, 0.0f);
    };

    size_t wordStart = 0;
    bool firstOfLine = true;
    for (;;) {
        size_t wordEnd = text.find_first_of(kWordDelimiters, wordStart);
        if (wordEnd == std::string::npos)
            wordEnd = text.size();
        bool tooWide = measure(text.substr(lineStart, wordEnd - lineStart)) > width;
        if (tooWide && !firstOfLine) {
            // Only a space can stand before a word that is not the first of its line.
            text[wordStart - 1] = kLineFeed;
            endLine(wordStart - 1, true);
            lineStart = wordStart;
            tooWide = measure(text.substr(lineStart, wordEnd - lineStart)) > width;
        }
        firstOfLine = false;
        if (wordEnd == text.size()) {
            endLine(wordEnd, false);
            break;
        }
        const char delimiter = text[wordEnd];
        if (delimiter == kLineFeed || delimiter == kCarriageReturn || tooWide) {
            text[wordEnd] = kLineFeed;
            endLine(wordEnd, delimiter != kLineFeed);
            lineStart = wordEnd + 1;
            firstOfLine = true;
        }
        wordStart = wordEnd + 1;
    }
    block.text = std::move(text);
    return block;
}

std::vector<std::string> SplitTextToLinesByWidth(const nreFont& font, const std::string& text, float maxWidth)
{
    const std::vector<std::string> units = SplitTextToWords(text);
    std::vector<std::string> lines;
    size_t k = 0;
    while (k < units.size()) {
        std::string line;
        while (k < units.size() && maxWidth >= font.GetStringWidth(line + units[k], true)) {
            line += units[k];
            ++k;
            if (units[k - 1] == "\n")
                break;
        }
        // Every line holds at least one unit, however wide.
        if (line.empty()) {
            line = units[k];
            ++k;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace ZAV
