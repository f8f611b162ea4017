// Measuring, laying out and drawing byte text with a "[FONT]" font.
#include "helpers/nreByteFont.h"

#include "Helpers/Log.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr const char* kModule = "..\\..\\src\\helpers\\nreFont";
constexpr uint8_t kLineFeed = '\n';
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kFallback = '?';
constexpr int kNoGlyph = -1;
constexpr int kMeshNodes = 2;

// The text ends at its first zero byte.
std::string_view Bytes(const std::string& text)
{
    return std::string_view(text).substr(0, text.find('\0'));
}

} // namespace

int nreByteFont::GlyphFor(uint8_t byte) const
{
    if (sprites_[byte])
        return byte;
    return sprites_[kFallback] ? kFallback : kNoGlyph;
}

float nreByteFont::Advance(int glyph) const
{
    const auto index = static_cast<size_t>(glyph);
    return (pre_[index] + sprites_[index]->GetWidth() + post_[index] + tracking_) * scale_ * proportion_;
}

float nreByteFont::GetStringWidth(const std::string& text, bool allLines) const
{
    const std::string_view bytes = Bytes(text);
    float widest = 0.0f;
    size_t i = 0;
    for (;;) {
        float line = 0.0f;
        for (; i < bytes.size() && static_cast<uint8_t>(bytes[i]) != kLineFeed; ++i) {
            const int glyph = GlyphFor(static_cast<uint8_t>(bytes[i]));
            if (glyph != kNoGlyph)
                line += Advance(glyph);
        }
        if (!allLines)
            return line;
        widest = std::max(widest, line);
        while (i < bytes.size() && (bytes[i] == kLineFeed || bytes[i] == kCarriageReturn))
            ++i;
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
    const std::string_view bytes = Bytes(text);
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const bool justify = horizontal == ALIGN_JUSTIFY;
    const bool measuresLines = horizontal == ALIGN_RIGHT || horizontal == ALIGN_CENTER;
    const auto lineStart = [&](size_t from) {
        return measuresLines ? LineStart(horizontal, x, GetStringWidth(std::string(bytes.substr(from)), false)) : x;
    };
    if (justify)
        ReportCheck(!padding.empty(), kModule, "!justificationPaddingForLetterPerLine.empty()");

    size_t line = 0;
    std::pair<float, float> pads = justify ? LinePads(padding, line) : std::pair<float, float>{};
    const float horizontalScale = scale_ * proportion_;
    float pen = lineStart(0);
    float penY = y;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<uint8_t>(bytes[i]);
        if (byte == kLineFeed) {
            penY += static_cast<float>(height_) * scale_ * spacing_;
            pen = lineStart(i + 1);
            if (justify)
                pads = LinePads(padding, ++line);
            continue;
        }
        const int glyph = GlyphFor(byte);
        if (glyph == kNoGlyph)
            continue;
        nreSprite& sprite = *sprites_[static_cast<size_t>(glyph)];
        // A glyph without pixels has nothing to slant (and is too small for a mesh).
        const bool slanted = incline_ != 0.0f && sprite.GetWidth() >= kMeshNodes && sprite.GetHeight() >= kMeshNodes;
        if (slanted) {
            sprite.CreateDistortionMesh(kMeshNodes, kMeshNodes);
            sprite.SetDistortionMeshDisplacement(0, 0, incline_, 0.0f);
            sprite.SetDistortionMeshDisplacement(0, 1, incline_, 0.0f);
        }
        sprite.RenderEx(pen + pre_[static_cast<size_t>(glyph)] * horizontalScale, penY, rotation_, horizontalScale,
                        scale_);
        if (slanted)
            sprite.RemoveDistortionMesh();
        pen += Advance(glyph) + (byte == kSpace ? pads.first : pads.second);
    }
}

void nreByteFont::RenderInRect(float x, float y, float width, float height, int align, std::string text,
                               float* textHeight)
{
    if (!ReportCheck(BUFFER_SIZE > text.size(), kModule, "BUFFER_SIZE > str.size()"))
        text.resize(BUFFER_SIZE - 1);
    text.resize(Bytes(text).size());
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const nreTextBlock block = BreakTextToWidth(
        std::move(text), width, horizontal == ALIGN_JUSTIFY,
        [this](const std::string& line) { return GetStringWidth(line, true); },
        [](std::string_view line) { return line.size(); });
    RenderBlockInRect(x, y, width, height, align, block, textHeight);
}

} // namespace ZAV
