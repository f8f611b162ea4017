// Measuring, laying out and drawing byte text with a "[FONT]" font.
#include "helpers/nreByteFont.h"

#include "Helpers/Log.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"

#include <algorithm>

namespace ZAV {

namespace {

// Shares the module name of the nreFont.cpp logger, so reports from this file carry the same tag.
constexpr const char* kNreByteFontTextModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kFallback = '?';
// Marks a byte that has neither its own sprite nor the fallback's; callers skip it, so it adds no
// width and draws nothing.
constexpr int kNoGlyph = -1;

// The text ends at its first zero byte.
std::string_view Bytes(const std::string& text)
{
    // find gives npos when there is no zero byte, and substr with npos keeps the whole text;
    // "ab\0cd" becomes "ab".
    return std::string_view(text).substr(0, text.find('\0'));
}

} // namespace

// The glyph is the byte itself when its sprite exists, otherwise '?' when that sprite exists,
// otherwise kNoGlyph. For example, byte 200 without a sprite is drawn and measured as '?'.
int nreByteFont::GlyphFor(uint8_t byte) const
{
    if (sprites_[byte])
        return byte;
    return sprites_[kFallback] ? kFallback : kNoGlyph;
}

// The glyph must not be kNoGlyph. Spaces before and after, sprite width and tracking are font
// pixels, scaled by scale times proportion: pre 1, width 8, post 1, tracking 2, scale 2,
// proportion 0.5 give 12.
float nreByteFont::Advance(int glyph) const
{
    const auto index = static_cast<size_t>(glyph);
    return (pre_[index] + sprites_[index]->GetWidth() + post_[index] + tracking_) * scale_ * proportion_;
}

// Empty text gives 0. Without allLines it returns after the first line; with it, each line is
// summed alone and the widest wins.
float nreByteFont::GetStringWidth(const std::string& text, bool allLines) const
{
    const std::string_view bytes = Bytes(text);
    float widest = 0.0f;
    size_t i = 0;
    for (;;) {
        float line = 0.0f;
        // "\r" ends a line as "\n" does, in drawing too.
        for (; i < bytes.size() && bytes[i] != kLineFeed && bytes[i] != kCarriageReturn; ++i) {
            const int glyph = GlyphFor(static_cast<uint8_t>(bytes[i]));
            if (glyph != kNoGlyph)
                line += Advance(glyph);
        }
        if (!allLines)
            return line;
        widest = std::max(widest, line);
        // A run such as "\r\n" or "\n\n" is skipped whole. Blank lines between add nothing, since
        // they could only give width 0.
        while (i < bytes.size() && (bytes[i] == kLineFeed || bytes[i] == kCarriageReturn))
            ++i;
        // A text that ends in a line end stops here too, without measuring an empty last line.
        if (i >= bytes.size())
            return widest;
    }
}

float nreByteFont::GetStringHeight(const std::string& text) const
{
    return TextHeight(text, static_cast<float>(height_), scale_, spacing_);
}

void nreByteFont::Render(float x, float y, int align, const std::string& text)
{
    RenderText(x, y, align, text, {});
}

void nreByteFont::RenderText(float x, float y, int align, const std::string& text,
                             const nreJustificationPadding& padding)
{
    DrawText(x, y, align, text, padding, rotation_, incline_);
}

std::string_view nreByteFont::DrawnText(const std::string& text) const
{
    return Bytes(text);
}

int32_t nreByteFont::NextCharacter(std::string_view text, size_t& offset) const
{
    // The uint8_t cast keeps bytes above 127 positive, so they select glyphs 128 to 255 rather
    // than negative codes.
    return static_cast<uint8_t>(text[offset++]);
}

bool nreByteFont::PrepareGlyph(int32_t& code, int32_t /*previous*/, SGlyphDraw& draw)
{
    // code is never changed here, so a fallback '?' still reports the original byte as previous
    // and as the space test's input.
    const int glyph = GlyphFor(static_cast<uint8_t>(code));
    if (glyph == kNoGlyph)
        return false;
    const auto index = static_cast<size_t>(glyph);
    const float horizontalScale = scale_ * proportion_;
    draw.sprite = sprites_[index].get();
    draw.offsetX = pre_[index] * horizontalScale;
    draw.scaleX = horizontalScale;
    draw.scaleY = scale_;
    draw.advance = Advance(glyph);
    // Only a real space byte takes the justification pad for spaces; a missing byte drawn as '?'
    // takes the other pad.
    draw.space = code == kSpace;
    return true;
}

void nreByteFont::RenderInRect(float x, float y, float width, float height, int align, std::string text,
                               float* textHeight)
{
    // When ReportCheck yields false, the text is cut to BUFFER_SIZE - 1 bytes before anything
    // else.
    if (!ReportCheck(BUFFER_SIZE > text.size(), kNreByteFontTextModule, "BUFFER_SIZE > str.size()"))
        text.resize(BUFFER_SIZE - 1);
    // The text is then cut at its first zero byte, so line breaking sees only the bytes that are
    // drawn.
    text.resize(Bytes(text).size());
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    // Line widths come from GetStringWidth with allLines. The second callback gives each line's
    // length in bytes, one unit per character.
    const nreTextBlock block = BreakTextToWidth(
        std::move(text), width, horizontal == ALIGN_JUSTIFY,
        [this](const std::string& line) { return GetStringWidth(line, true); },
        [](std::string_view line) { return line.size(); });
    RenderBlockInRect(x, y, width, height, align, block, textHeight);
}

} // namespace ZAV
