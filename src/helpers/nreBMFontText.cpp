// Measuring, laying out and drawing UTF-8 text with a BMFont.
#include "helpers/nreBMFont.h"

#include "Helpers/Log.h"
#include "core/nreUnicode.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr const char* kModule = "..\\..\\src\\helpers\\nreFont";
constexpr int32_t kNoCharacter = -1;
constexpr int32_t kLineFeed = '\n';
constexpr int32_t kCarriageReturn = '\r';
constexpr int32_t kSpace = ' ';
constexpr int kMeshNodes = 2;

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
    for (size_t offset = 0; offset < text.size();) {
        int32_t code = Utf8NextCodePoint(text, offset);
        if (code == kLineFeed || code == kCarriageReturn) {
            if (!allLines)
                return line * scale_;
            widest = std::max(widest, line);
            line = 0.0f;
            previous = kNoCharacter;
            continue;
        }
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

void nreBMFont::RenderText(float x, float y, int align, const std::string& text, const nreJustificationPadding& padding)
{
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const bool justify = horizontal == ALIGN_JUSTIFY;
    const bool measuresLines = horizontal == ALIGN_RIGHT || horizontal == ALIGN_CENTER;
    const auto lineStart = [&](size_t from) {
        return measuresLines ? LineStart(horizontal, x, GetStringWidth(text.substr(from), false)) : x;
    };
    if (justify)
        ReportCheck(!padding.empty(), kModule, "!justificationPaddingForLetterPerLine.empty()");

    size_t line = 0;
    std::pair<float, float> pads = justify ? LinePads(padding, line) : std::pair<float, float>{};
    float pen = lineStart(0);
    float penY = y;
    int32_t previous = kNoCharacter;
    for (size_t offset = 0; offset < text.size();) {
        bool replacementFlag = false;
        int32_t code = Utf8NextCodePoint(text, offset, &replacementFlag);
        if (replacementFlag)
            ZAV_CHECK(kModule, !replacementFlag);
        if (code == kLineFeed) {
            penY += static_cast<float>(lineHeight_) * scale_ * spacing_;
            pen = lineStart(offset);
            if (justify)
                pads = LinePads(padding, ++line);
            previous = code;
            continue;
        }
        const nreGlyph* glyph = GlyphFor(code);
        if (glyph == nullptr)
            continue;
        if (previous != kNoCharacter)
            pen += static_cast<float>(GetKerning(previous, code)) * scale_;

        nreSprite& sprite = *pageSprites_[static_cast<size_t>(glyph->page)];
        sprite.SetTextureRect(static_cast<float>(glyph->x), static_cast<float>(glyph->y),
                              static_cast<float>(glyph->width), static_cast<float>(glyph->height));
        // A glyph without pixels has nothing to slant (and is too small for a mesh).
        const bool slanted = incline_ != 0.0f && glyph->width >= kMeshNodes && glyph->height >= kMeshNodes;
        if (slanted) {
            sprite.CreateDistortionMesh(kMeshNodes, kMeshNodes);
            sprite.SetDistortionMeshDisplacement(0, 0, incline_, 0.0f);
            sprite.SetDistortionMeshDisplacement(0, 1, incline_, 0.0f);
        }
        sprite.RenderEx(pen + static_cast<float>(glyph->xoffset) * scale_,
                        penY + static_cast<float>(glyph->yoffset) * scale_, rotation_, scale_, scale_);
        if (slanted)
            sprite.RemoveDistortionMesh();

        pen += (static_cast<float>(glyph->xadvance) + tracking_) * scale_ + (code == kSpace ? pads.first : pads.second);
        previous = code;
    }
}

void nreBMFont::RenderInRect(float x, float y, float width, float height, int align, std::string text,
                             float* textHeight)
{
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const nreTextBlock block = BreakTextToWidth(
        std::move(text), width, horizontal == ALIGN_JUSTIFY,
        [this](const std::string& line) { return GetStringWidth(line, true); }, &CountCodePoints);
    RenderBlockInRect(x, y, width, height, align, block, textHeight);
}

} // namespace ZAV
