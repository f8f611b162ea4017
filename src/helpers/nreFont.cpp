/*
 * Holds the drawing and measuring that every font shares, leaving characters, glyphs and widths to
 * the concrete font. DrawText walks the drawn text and asks NextCharacter and PrepareGlyph about
 * each character. It moves the pen by kerning, advance and each line's justification pads, and
 * restarts the pen at every line end. RenderBlockInRect places an already broken block in a
 * rectangle and hands it to the virtual RenderText, which for the byte font calls DrawText with
 * its rotation and incline.
 */
#include "helpers/nreFont.h"

#include "Helpers/Log.h"
#include "helpers/nreSprite.h"
#include "helpers/nreTextLayout.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

// The single-precision value the settings convert with, so degrees read back as set.
constexpr float kPi = 3.1415927f;
constexpr float kHalf = 0.5f;
// Keeps the alpha byte of an ARGB colour and zeroes the three colour bytes, giving black of the
// same opacity.
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr float kShadowOffset = 1.0f;
constexpr const char* kNreFontModule = ZAV_LOG_MODULE("src/helpers/nreFont");
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// Slanting uses the smallest mesh, 2 x 2 nodes. Glyphs narrower or shorter than 2 pixels are drawn
// without slant.
constexpr int kMeshNodes = 2;

// The length of the line end at offset ("\r\n" counts as one), 0 when there is none.
size_t LineEndLength(std::string_view text, size_t offset)
{
    // offset must lie inside text. A lone "\r" counts 1 and "\r\n" counts 2, so "a\r\nb" holds one
    // line end, not two.
    if (text[offset] == kLineFeed)
        return 1;
    if (text[offset] != kCarriageReturn)
        return 0;
    return offset + 1 < text.size() && text[offset + 1] == kLineFeed ? 2 : 1;
}

} // namespace

void nreFont::RenderWithShadow(float x, float y, int align, const std::string& text)
{
    const uint32_t color = GetColor();
    // The shadow is drawn first so the text covers it. The caller's colour is restored before the
    // second pass, and it stays set afterwards.
    SetColor(color & kAlphaMask);
    RenderText(x + kShadowOffset, y + kShadowOffset, align, text, {});
    SetColor(color);
    RenderText(x, y, align, text, {});
}

float nreFont::DegreesToRadians(float degrees)
{
    return degrees * kPi / 180.0f;
}

float nreFont::RadiansToDegrees(float radians)
{
    return radians * 180.0f / kPi;
}

float nreFont::TextHeight(const std::string& text, float lineHeight, float scale, float spacing)
{
    // A text without line ends is one line, and a trailing end adds an empty line: "a\n" counts 2.
    size_t lines = 1;
    for (size_t offset = 0; offset < text.size();) {
        const size_t end = LineEndLength(text, offset);
        lines += end != 0 ? 1 : 0;
        offset += end != 0 ? end : 1;
    }
    const float height = lineHeight * scale;
    if (lines == 1)
        return height;
    // For example, line height 10, scale 2, spacing 1.5 and three lines give 20 + 1.5 x 20 x 2 =
    // 80. fabs keeps a negative spacing from shrinking the height.
    return height + std::fabs(spacing * height * static_cast<float>(lines - 1));
}

float nreFont::LineStart(int align, float x, float lineWidth)
{
    switch (align & ALIGN_HORIZONTAL_MASK) {
    // x is the line's right end for RIGHT and its middle for CENTER. LEFT, JUSTIFY and any other
    // value start at x.
    case ALIGN_RIGHT: return x - lineWidth;
    case ALIGN_CENTER: return x - kHalf * lineWidth;
    default: return x;
    }
}

std::pair<float, float> nreFont::LinePads(const nreJustificationPadding& padding, size_t line)
{
    // Lines past the end of the padding get zero pads.
    return line < padding.size() ? padding[line] : std::pair<float, float>{0.0f, 0.0f};
}

void nreFont::DrawText(float x, float y, int align, const std::string& whole,
                       const nreJustificationPadding& padding, float rotation, float incline)
{
    const std::string_view text = DrawnText(whole);
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    const bool justify = horizontal == ALIGN_JUSTIFY;
    const bool measuresLines = horizontal == ALIGN_RIGHT || horizontal == ALIGN_CENTER;
    const auto lineStart = [&](size_t from) {
        // Only RIGHT and CENTER measure. Measuring stops at the first line end after from, so each
        // line is sized on its own.
        return measuresLines ? LineStart(horizontal, x, GetStringWidth(std::string(text.substr(from)), false)) : x;
    };
    if (justify)
        ReportCheck(!padding.empty(), kNreFontModule, "!justificationPaddingForLetterPerLine.empty()");

    // The step between lines uses the same height x scale x spacing product as RenderBlockInRect's
    // block height.
    const float lineAdvance = static_cast<float>(GetHeight()) * GetScale() * GetSpacing();
    size_t line = 0;
    std::pair<float, float> pads = justify ? LinePads(padding, line) : std::pair<float, float>{};
    float pen = lineStart(0);
    float penY = y;
    int32_t previous = kNoCharacter;
    for (size_t offset = 0; offset < text.size();) {
        const size_t lineEnd = LineEndLength(text, offset);
        // A line end moves down one step, realigns the pen and takes the next line's pads.
        // Clearing previous keeps kerning from reaching across lines.
        if (lineEnd != 0) {
            offset += lineEnd;
            penY += lineAdvance;
            pen = lineStart(offset);
            if (justify)
                pads = LinePads(padding, ++line);
            previous = kNoCharacter;
            continue;
        }
        int32_t code = NextCharacter(text, offset);
        SGlyphDraw glyph;
        // A refused character takes no space and leaves previous as it was.
        if (!PrepareGlyph(code, previous, glyph))
            continue;
        pen += glyph.kerning;
        if (nreSprite* sprite = glyph.sprite) {
            // A glyph without pixels has nothing to slant (and is too small for a mesh).
            const bool slanted =
                incline != 0.0f && sprite->GetWidth() >= kMeshNodes && sprite->GetHeight() >= kMeshNodes;
            if (slanted) {
                sprite->CreateDistortionMesh(kMeshNodes, kMeshNodes);
                // Only the top-row nodes move right by incline, so the top edge slants while the
                // bottom stays put.
                sprite->SetDistortionMeshDisplacement(0, 0, incline, 0.0f);
                sprite->SetDistortionMeshDisplacement(0, 1, incline, 0.0f);
            }
            sprite->RenderEx(pen + glyph.offsetX, penY + glyph.offsetY, rotation, glyph.scaleX, glyph.scaleY);
            if (slanted)
                sprite->RemoveDistortionMesh();
        }
        // With advance 12 and pads (4, 1), the pen moves 16 after a space and 13 after any other
        // glyph.
        pen += glyph.advance + (glyph.space ? pads.first : pads.second);
        previous = code;
    }
}

void nreFont::RenderBlockInRect(float x, float y, float width, float height, int align, const nreTextBlock& block,
                                float* textHeight)
{
    const float blockHeight =
        static_cast<float>(block.lineCount) * static_cast<float>(GetHeight()) * GetSpacing() * GetScale();
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    // x becomes the rectangle's right edge or middle, the point LineStart measures each line back
    // from.
    if (horizontal == ALIGN_RIGHT)
        x += width;
    else if (horizontal == ALIGN_CENTER)
        x += kHalf * width;
    const int vertical = align & ALIGN_VERTICAL_MASK;
    // BOTTOM puts the block's end at the bottom edge, and VCENTER splits the free space. A block
    // taller than the rectangle starts above y.
    if (vertical == ALIGN_BOTTOM)
        y += height - blockHeight;
    else if (vertical == ALIGN_VCENTER)
        y += kHalf * (height - blockHeight);
    RenderText(x, y, align, block.text, block.padding);
    if (textHeight != nullptr)
        *textHeight = blockHeight;
}

} // namespace ZAV
