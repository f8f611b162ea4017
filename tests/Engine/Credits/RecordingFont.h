/*
 * Stands in for a real font in the credits tests. Each Render call is recorded with its position,
 * alignment and the colour and scale set at that moment, and nothing reaches the screen. Widths
 * and heights follow fixed rules so layouts can be worked out by hand. Only colour, scale and
 * spacing keep state.
 */
#pragma once

#include "helpers/nreFont.h"

#include <string>
#include <vector>

namespace ZAV::Test {

// A font that draws nothing and remembers every text it was asked to draw, with the colour and
// scale it had at that moment. A line is kLineHeight font pixels high.
class CRecordingFont : public nreFont {
public:
    static constexpr int kLineHeight = 20;

    struct SDrawn {
        std::string text;
        float x;
        float y;
        int align;
        uint32_t color;
        float scale;
    };

    std::vector<SDrawn> drawn;

    bool IsValid() const override { return true; }
    void Render(float x, float y, int align, const std::string& text) override
    {
        // Colour and scale are copied at call time, so later setter calls leave earlier records
        // unchanged.
        drawn.push_back({text, x, y, align, color_, scale_});
    }
    void RenderInRect(float, float, float, float, int, std::string, float*) override {}
    float GetStringWidth(const std::string& text, bool) const override
    {
        // Ten pixels per byte, times the scale: "Pat" at scale 2 is 60 wide, and a two-byte UTF-8
        // letter counts as 20.
        return static_cast<float>(text.size()) * 10.0f * scale_;
    }
    float GetStringHeight(const std::string&) const override { return kLineHeight * scale_; }
    // Unscaled, unlike GetStringHeight, which multiplies by the scale.
    int GetHeight() const override { return kLineHeight; }
    void SetSpacing(float spacing) override { spacing_ = spacing; }
    float GetSpacing() const override { return spacing_; }
    void SetTracking(float) override {}
    float GetTracking() const override { return 0.0f; }
    void SetRotation(float) override {}
    float GetRotation() const override { return 0.0f; }
    void SetIncline(float) override {}
    float GetIncline() const override { return 0.0f; }
    void SetScale(float scale) override { scale_ = scale; }
    float GetScale() const override { return scale_; }
    void SetColor(uint32_t color) override { color_ = color; }
    uint32_t GetColor() const override { return color_; }
    void SetBlendMode(int) override {}
    int GetBlendMode() const override { return 0; }
    std::vector<std::string> SplitTextToLines(const std::string& text, float) const override { return {text}; }
    void RenderText(float, float, int, const std::string&, const nreJustificationPadding&) override {}

protected:
    // Steps one byte and reports no character, so this path never prepares or draws a glyph.
    int32_t NextCharacter(std::string_view, size_t& offset) const override
    {
        ++offset;
        return kNoCharacter;
    }
    bool PrepareGlyph(int32_t&, int32_t, SGlyphDraw&) override { return false; }

private:
    uint32_t color_ = 0xFFFFFFFF;
    float scale_ = 1.0f;
    float spacing_ = 1.0f;
};

} // namespace ZAV::Test
