// Measuring, laying out and drawing UTF-8 text with a BMFont.
#include "helpers/nreBMFont.h"

#include "Helpers/Log.h"
#include "Strings/nreUnicode.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr const char* kNreBMFontTextModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr int32_t kLineFeed = '\n';
constexpr int32_t kCarriageReturn = '\r';
constexpr int32_t kSpace = ' ';

// Counts code points by letting the UTF-8 decoder advance the offset; it is handed to
// BreakTextToWidth as the length measure.
size_t CountCodePoints(std::string_view text)
{
    size_t count = 0;
    for (size_t offset = 0; offset < text.size(); ++count)
        Utf8NextCodePoint(text, offset);
    return count;
}

} // namespace

float nreBMFont::GetStringWidth(const std::string& text, bool allLines) const
{
    float widest = 0.0f;
    float line = 0.0f;
    int32_t previous = kNoCharacter;
    // Each drawn glyph adds its advance plus tracking, and kerning with the glyph before it on the
    // same line; scale is applied once at the end. Example: A then B with advances 10 and 12,
    // tracking 1, kerning -2 and scale 2 give (11 + 13 - 2) * 2 = 44.
    for (size_t offset = 0; offset < text.size();) {
        int32_t code = Utf8NextCodePoint(text, offset);
        if (code == kLineFeed || code == kCarriageReturn) {
            // With allLines false the first line's width alone is returned; otherwise the widest
            // line wins and kerning restarts on each new line.
            if (!allLines)
                return line * scale_;
            widest = std::max(widest, line);
            line = 0.0f;
            previous = kNoCharacter;
            continue;
        }
        // GlyphFor may change code to '?', so kerning is looked up for the glyph actually drawn; a
        // character with neither glyph adds nothing and keeps the previous glyph for kerning.
        const nreGlyph* glyph = GlyphFor(code);
        if (glyph == nullptr)
            continue;
        line += static_cast<float>(glyph->xadvance) + tracking_;
        if (previous != kNoCharacter)
            line += static_cast<float>(GetKerning(previous, code));
        previous = code;
    }
    return std::max(widest, line) * scale_;
}

float nreBMFont::GetStringHeight(const std::string& text) const
{
    return TextHeight(text, static_cast<float>(lineHeight_), scale_, spacing_);
}

void nreBMFont::Render(float x, float y, int align, const std::string& text)
{
    RenderText(x, y, align, text, {});
}

void nreBMFont::RenderText(float x, float y, int align, const std::string& text,
                           const nreJustificationPadding& padding)
{
    DrawText(x, y, align, text, padding, rotation_, incline_);
}

int32_t nreBMFont::NextCharacter(std::string_view text, size_t& offset) const
{
    bool replacementFlag = false;
    const int32_t code = Utf8NextCodePoint(text, offset, &replacementFlag);
    // A text is drawn every frame: its fault is written once, and counted after that.
    if (replacementFlag)
        ZAV_CHECK_EVERY_FRAME(kNreBMFontTextModule, !replacementFlag);
    return code;
}

bool nreBMFont::PrepareGlyph(int32_t& code, int32_t previous, SGlyphDraw& draw)
{
    const nreGlyph* glyph = GlyphFor(code);
    if (glyph == nullptr)
        return false;
    if (previous != kNoCharacter)
        draw.kerning = static_cast<float>(GetKerning(previous, code)) * scale_;
    draw.offsetX = static_cast<float>(glyph->xoffset) * scale_;
    draw.offsetY = static_cast<float>(glyph->yoffset) * scale_;
    draw.scaleX = scale_;
    draw.scaleY = scale_;
    draw.advance = (static_cast<float>(glyph->xadvance) + tracking_) * scale_;
    draw.space = code == kSpace;
    // The glyphs of a page whose image is missing take their room but draw nothing; the page was
    // reported once when it was loaded.
    const auto page = static_cast<size_t>(glyph->page);
    if (pageTextures_[page] == nullptr)
        return true;
    // One sprite serves a whole page: its texture rectangle is rewritten for each glyph, so it
    // holds only the glyph prepared last.
    nreSprite& sprite = *pageSprites_[page];
    sprite.SetTextureRect(static_cast<float>(glyph->x), static_cast<float>(glyph->y),
                          static_cast<float>(glyph->width), static_cast<float>(glyph->height));
    draw.sprite = &sprite;
    return true;
}

void nreBMFont::RenderInRect(float x, float y, float width, float height, int align, std::string text,
                             float* textHeight)
{
    // Only the horizontal bits decide justification; lines are measured with GetStringWidth across
    // all lines.
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const nreTextBlock block = BreakTextToWidth(
        std::move(text), width, horizontal == ALIGN_JUSTIFY,
        [this](const std::string& line) { return GetStringWidth(line, true); }, &CountCodePoints);
    RenderBlockInRect(x, y, width, height, align, block, textHeight);
}

} // namespace ZAV
