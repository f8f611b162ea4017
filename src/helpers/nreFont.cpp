#include "helpers/nreFont.h"

#include "helpers/nreTextLayout.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

// The single-precision value the settings convert with, so degrees read back as set.
constexpr float kPi = 3.1415927f;
constexpr float kHalf = 0.5f;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr float kShadowOffset = 1.0f;

} // namespace

void nreFont::RenderWithShadow(float x, float y, int align, const std::string& text)
{
    const uint32_t color = GetColor();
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
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    const float height = lineHeight * scale;
    if (lines == 1)
        return height;
    return height + std::fabs(spacing * height * static_cast<float>(lines - 1));
}

float nreFont::LineStart(int align, float x, float lineWidth)
{
    switch (align & ALIGN_HORIZONTAL_MASK) {
    case ALIGN_RIGHT:
        return x - lineWidth;
    case ALIGN_CENTER:
        return x - kHalf * lineWidth;
    default:
        return x;
    }
}

std::pair<float, float> nreFont::LinePads(const nreJustificationPadding& padding, size_t line)
{
    return line < padding.size() ? padding[line] : std::pair<float, float>{0.0f, 0.0f};
}

void nreFont::RenderBlockInRect(float x, float y, float width, float height, int align, const nreTextBlock& block,
                                float* textHeight)
{
    const float blockHeight =
        static_cast<float>(block.lineCount) * static_cast<float>(GetHeight()) * GetSpacing() * GetScale();
    const int horizontal = align & ALIGN_HORIZONTAL_MASK;
    if (horizontal == ALIGN_RIGHT)
        x += width;
    else if (horizontal == ALIGN_CENTER)
        x += kHalf * width;
    const int vertical = align & ALIGN_VERTICAL_MASK;
    if (vertical == ALIGN_BOTTOM)
        y += height - blockHeight;
    else if (vertical == ALIGN_VCENTER)
        y += kHalf * (height - blockHeight);
    RenderText(x, y, align, block.text, block.padding);
    if (textHeight != nullptr)
        *textHeight = blockHeight;
}

} // namespace ZAV
