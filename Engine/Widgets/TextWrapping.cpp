/*
 * Wraps text to given line widths and shrinks the object's scale when a single word cannot fit its
 * line; it also cuts text into blocks that fit a box. WrapStringByWidth checks the widths and
 * calls WrapShrinking. WrapShrinking sets scale_ and the font scale for measuring and runs
 * WrapPass again at each smaller scale that an over-long word asks for, then restores both.
 * WrapStringByWidth then keeps any shrunken scale and clears the render cache wrappedText_.
 * ExplodeTextOnBlocksBySentences splits text into sentences and groups them with
 * LayoutTextInBlocks, so that blocks break between sentences where the box allows.
 */
#include "Engine/Widgets/TextObject.h"

#include "Engine/Widgets/WidgetsModule.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Strings/LineSplitting.h"
#include "Strings/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace ZAV {

namespace {

constexpr int kBlockLayoutLine = 850;
// A unit equal to this is a hard break, which starts the next line and the next width; it is also
// the separator used when none is given.
constexpr const char* kHardLineBreak = "\n";

// Each pass shrinks to the widest over-long unit, so one more pass normally settles it; fonts
// whose widths do not scale linearly could go on shrinking by tiny steps, hence the bound.
constexpr int kMaxShrinkPasses = 8;

// The sentence ends, tried in this order; the longest wins where several begin together.
const std::vector<std::string> kSentenceSeparators = {".", "!", "?", "...", "\xE2\x80\xA6", "\xE3\x80\x82", "\n"};

// Uses the classic locale so the decimal point is always '.' whatever the global locale is, with
// the stream's default precision of six significant digits.
std::string Decimal(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Concatenates with nothing in between, because the lines already carry their own break units.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    return joined;
}

} // namespace

std::string CTextObject::WrapStringByWidth(const std::string& text, const std::vector<double>& widths, bool trim,
                                           const std::string& separator)
{
    // WrapPass falls back to widths.back(), which needs at least one width.
    if (widths.empty()) {
        ReportError(kTextObjectModule, "WrapStringByWidth - no line width given; the text stays unwrapped.");
        return text;
    }
    // One width that fails IsWrapWidth leaves the whole text unwrapped, not just that line.
    for (const double width : widths) {
        if (!IsWrapWidth(width)) {
            ReportError(kTextObjectModule, "WrapStringByWidth - line width " + Decimal(width) + " is below " +
                                               NumberText(kNarrowestWrapWidth) + "; the text stays unwrapped.");
            return text;
        }
    }
    const std::string lineBreak = separator.empty() ? kHardLineBreak : separator;
    // From the scale the script set: a shrink of an earlier wrap is not shrunk again, and a
    // wrap to a wider line brings the text back.
    float wrappedScale = setScale_;
    // Unlike WrapShrinking, this keeps the shrunken scale. The cache is cleared so that
    // RenderBoxedText wraps again at the new scale.
    const std::string result = WrapShrinking(text, widths, lineBreak, setScale_, wrappedScale);
    if (wrappedScale != scale_) {
        scale_ = wrappedScale;
        wrappedText_.clear();
    }
    return trim ? TrimSpacesAroundLineBreaks(result) : result;
}

std::string CTextObject::WrapShrinking(const std::string& text, const std::vector<double>& widths,
                                       const std::string& separator, float startScale, float& wrappedScale)
{
    const float kept = scale_;
    // While the render pass measures, the font itself carries the object's scale and has to
    // follow the scale measured at.
    const float fontScale = font_ ? font_->GetScale() : 0.0f;
    const float screenScale = GetScreenScale();
    // Recovers the font's base scale from the scale the render pass set, which is screen times
    // base times scale_. For example, a font scale of 3, a screen scale of 2 and scale_ 1.5 give a
    // base of 1, so measuring at 0.75 sets the font to 1.5. A zero screen scale or object scale
    // gives a base of 0.
    const float base = (screenScale != 0.0f && kept != 0.0f) ? fontScale / screenScale / kept : 0.0f;
    const auto measureAt = [&](float scale) {
        scale_ = scale;
        // With measureWithOwnScale_ set, the font scale is left as it is and only scale_ changes.
        if (!measureWithOwnScale_ && font_)
            font_->SetScale(screenScale * base * scale);
    };
    measureAt(startScale);
    SWrapShrink shrink;
    // A text set smaller still is not shrunk, nor made larger.
    shrink.floor = std::min(startScale, SmallestVisibleScale());
    std::string result = WrapPass(text, widths, separator, shrink);
    // Each pass starts minScale at the current scale_, so the loop stops once a pass finds no word
    // that needs a smaller scale. For example, at scale 1 a 250-wide word on a 100 line asks for
    // 0.4; at 0.4 it measures 100, fits, and the loop stops.
    for (int pass = 0; pass < kMaxShrinkPasses && shrink.minScale != scale_; ++pass) {
        measureAt(shrink.minScale);
        result = WrapPass(text, widths, separator, shrink);
    }
    wrappedScale = scale_;
    // Only the first word clamped at the floor in the last pass is reported.
    if (!shrink.overflowing.empty())
        ReportError(kTextObjectModule,
                    GetName() + " - word \"" + shrink.overflowing + "\" does not fit the width " +
                        Decimal(shrink.overflowingWidth) + " even at scale " + Decimal(shrink.floor) +
                        ", the smallest at which a line of it shows; it is wider than its line.");
    scale_ = kept;
    if (!measureWithOwnScale_ && font_)
        font_->SetScale(fontScale);
    return result;
}

float CTextObject::SmallestVisibleScale() const
{
    // With no font or a zero scale this returns 0, which lets the floor drop to 0 or to a negative
    // start.
    if (!font_ || scale_ == 0.0f)
        return 0.0f;
    // The line's height goes with the scale.
    const float lineHeight = GetOneLineHeight();
    return lineHeight > 0.0f ? std::fabs(scale_) / lineHeight : 0.0f;
}

std::string CTextObject::WrapPass(const std::string& text, const std::vector<double>& widths,
                                  const std::string& separator, SWrapShrink& shrink)
{
    // Lines past the end of widths reuse the last width, so {200, 150} gives 150 for the third
    // line onward.
    const auto widthOfLine = [&widths](std::size_t line) {
        return static_cast<float>(line < widths.size() ? widths[line] : widths.back());
    };
    const std::vector<std::string> units = SplitTextToWords(text);
    std::string result;
    std::string line;
    std::size_t lineIndex = 0;
    // Reset on every pass, so the shrink request and the overflowing word describe only this pass.
    shrink.minScale = scale_;
    shrink.overflowing.clear();
    for (std::size_t j = 0; j < units.size(); ++j) {
        const std::string& unit = units[j];
        line += unit;
        // The line so far is measured with the unit added, at whatever scale measureAt set.
        if (GetWidth(line) <= widthOfLine(lineIndex)) {
            result += unit;
            if (unit == kHardLineBreak) {
                line.clear();
                ++lineIndex;
            }
            continue;
        }
        // A unit that overflows on its own is emitted on its own line, with the separator after it
        // unless it is the last unit. Otherwise the separator goes before the unit, which then
        // starts the new line.
        if (line == unit || result.empty()) {
            result += unit;
            if (j + 1 < units.size())
                result += separator;
            line.clear();
        } else {
            result += separator + unit;
            line = unit;
        }
        ++lineIndex;
        const float nextWidth = widthOfLine(lineIndex);
        const float unitWidth = GetWidth(unit);
        // A unit that fits the next line's width needs no shrink.
        if (unitWidth <= nextWidth)
            continue;
        const std::string word = TrimNewLines(unit);
        CLog::GetInstance().Warning("Word \"" + word + "\" is too long to fit the width - " + Decimal(nextWidth));
        // A zero or negative width gives no usable ratio, so only the warning is left.
        if (unitWidth <= 0.0f)
            continue;
        // Assumes width is proportional to scale. At scale 1, a unit 250 wide for a 100 line gives
        // 0.4.
        float candidate = std::max(0.0f, scale_ * nextWidth / unitWidth);
        // A candidate below the floor is clamped to the floor, and the first such word and its
        // width are kept for the report.
        if (candidate < shrink.floor) {
            candidate = shrink.floor;
            if (shrink.overflowing.empty()) {
                shrink.overflowing = word;
                shrink.overflowingWidth = nextWidth;
            }
        }
        // Keeps the smallest scale that any word in this pass asks for.
        if (shrink.minScale > candidate) {
            shrink.minScale = candidate;
            CLog::GetInstance().Warning("TextObject scale has been adjusted to - " + Decimal(shrink.minScale) +
                                        ", because of word \"" + word + "\"");
        }
    }
    return result;
}

// Spaces are held back and written only when a character other than a space or break follows.
// Spaces before a break, after a break and at the very end are all dropped; for example, "a  \n  b
// c  " gives "a\nb c". Tabs are not touched.
std::string TrimSpacesAroundLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t heldSpaces = 0;
    bool afterBreak = false;
    for (const char c : text) {
        if (c == ' ') {
            if (!afterBreak)
                ++heldSpaces;
            continue;
        }
        if (c == '\n' || c == '\r') {
            heldSpaces = 0;
            afterBreak = true;
            out += c;
            continue;
        }
        out.append(heldSpaces, ' ');
        heldSpaces = 0;
        afterBreak = false;
        out += c;
    }
    return out;
}

std::vector<std::string> CTextObject::LayoutTextInBlocks(const std::string& text, float width, float height) const
{
    // If no font is set, the whole text comes back as one block.
    if (!CheckFont(kBlockLayoutLine))
        return {text};
    // The object's own line spacing is applied to the font only to read the step, and the font's
    // spacing is put back straight after.
    const float spacing = font_->GetSpacing();
    if (lineSpacing_)
        font_->SetSpacing(*lineSpacing_);
    const float lineHeight =
        static_cast<float>(font_->GetHeight()) * font_->GetScale() * GetScreenScale() * scale_;
    const float step = std::fabs(font_->GetSpacing() * lineHeight);
    if (lineSpacing_)
        font_->SetSpacing(spacing);

    const std::vector<std::string> units = SplitTextToWords(text);
    std::vector<std::string> out;
    std::vector<std::string> block;
    std::string line;
    std::size_t i = 0;
    while (i < units.size()) {
        // Fills the line greedily. A hard break unit is kept on the line and ends it.
        while (i < units.size() && width >= GetWidth(line + units[i])) {
            line += units[i++];
            if (units[i - 1] == kHardLineBreak)
                break;
        }
        // A unit wider than the width on its own still takes a line of its own, so the loop always
        // moves forward.
        if (line.empty())
            line = units[i++];
        // A block with n lines is closed when n times step plus lineHeight would pass height. For
        // example, with lineHeight 20, step 24 and height 60, one line gives 44 and is kept, and
        // two lines give 68, so blocks hold two lines. The first line of a block is always
        // accepted.
        if (!block.empty() && static_cast<float>(block.size()) * step + lineHeight > height) {
            out.push_back(Joined(block));
            block.clear();
        }
        block.push_back(line);
        line.clear();
    }
    // Text with no units still yields one empty block.
    out.push_back(Joined(block));
    return out;
}

std::vector<std::string> CTextObject::ExplodeTextOnBlocksBySentences(const std::string& text, float width,
                                                                     float height) const
{
    // Empty text gives no blocks at all, unlike LayoutTextInBlocks.
    if (text.empty())
        return {};
    std::vector<std::string> sentences = ExplodeTextBySeparators(ReplaceTabs(text), kSentenceSeparators);
    std::vector<std::string> out;
    std::string pending;
    std::size_t i = 0;
    // Each round either moves to the next sentence or empties pending, so the loop ends. Sentences
    // build up in pending while they fit one block. When the next sentence does not fit, pending
    // is closed and that sentence is tried again without one leading space. A sentence that is too
    // long on its own gives all its blocks but the last, and the last one carries on as pending.
    while (i < sentences.size()) {
        std::vector<std::string> blocks = LayoutTextInBlocks(pending + sentences[i], width, height);
        if (blocks.size() <= 1) {
            pending += sentences[i++];
        } else if (!pending.empty()) {
            out.push_back(pending);
            pending.clear();
            if (!sentences[i].empty() && sentences[i].front() == ' ')
                sentences[i].erase(0, 1);
        } else {
            out.insert(out.end(), blocks.begin(), blocks.end() - 1);
            pending = blocks.back();
            ++i;
        }
    }
    // The leftover is laid out again, since it can still span more than one block.
    if (!pending.empty()) {
        const std::vector<std::string> blocks = LayoutTextInBlocks(pending, width, height);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    return out;
}

} // namespace ZAV
