#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZAV {

class nreSprite;
struct nreTextBlock;

// Alignment flags: the low four bits hold the horizontal value, bits 4 to 6 the vertical one.
// A horizontal value other than RIGHT, CENTER and JUSTIFY means LEFT; a vertical value other
// than BOTTOM and VCENTER means top. Only RenderInRect reads the vertical value.
constexpr int ALIGN_LEFT = 0x01;
constexpr int ALIGN_RIGHT = 0x02;
constexpr int ALIGN_CENTER = 0x04;
constexpr int ALIGN_JUSTIFY = 0x08;
constexpr int ALIGN_BOTTOM = 0x20;
constexpr int ALIGN_VCENTER = 0x40;
constexpr int ALIGN_HORIZONTAL_MASK = 0x0F;
constexpr int ALIGN_VERTICAL_MASK = 0x70;

// One pair per line of a justified text: the first is added to the pen after every space, the
// second after every other glyph.
using nreJustificationPadding = std::vector<std::pair<float, float>>;

// A bitmap font: every character is a rectangle of a texture, drawn as a sprite. Positions are
// those of sprites (virtual-screen pixels, y downwards); (x, y) of the drawing operations is the
// top-left point of the first line's pen. Sizes in the settings are font pixels before the scale.
class nreFont {
public:
    virtual ~nreFont() = default;
    nreFont(const nreFont&) = delete;
    nreFont& operator=(const nreFont&) = delete;

    virtual bool IsValid() const = 0;
    virtual void Render(float x, float y, int align, const std::string& text) = 0;
    // Breaks the text into lines that fit the width, places them in the rectangle by both
    // alignment values and draws them; the text's height goes to *textHeight when given.
    virtual void RenderInRect(float x, float y, float width, float height, int align, std::string text,
                              float* textHeight = nullptr) = 0;
    // The first line's width, or the widest line's with allLines.
    virtual float GetStringWidth(const std::string& text, bool allLines) const = 0;
    virtual float GetStringHeight(const std::string& text) const = 0;
    // The line height in font pixels, not scaled.
    virtual int GetHeight() const = 0;
    // Line spacing factor: lines are line height x scale x spacing apart.
    virtual void SetSpacing(float spacing) = 0;
    virtual float GetSpacing() const = 0;
    // Extra advance after every glyph, in font pixels.
    virtual void SetTracking(float tracking) = 0;
    virtual float GetTracking() const = 0;
    // Degrees; every glyph turns about its own hot spot while the line stays horizontal.
    virtual void SetRotation(float degrees) = 0;
    virtual float GetRotation() const = 0;
    // Slant: the top edge of every glyph moves right by this many texture pixels.
    virtual void SetIncline(float incline) = 0;
    virtual float GetIncline() const = 0;
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() const = 0;
    // 32-bit ARGB, written into the glyph sprites at once.
    virtual void SetColor(uint32_t color) = 0;
    virtual uint32_t GetColor() const = 0;
    virtual void SetBlendMode(int blend) = 0;
    virtual int GetBlendMode() const = 0;
    // The text in lines no wider than maxWidth, broken between wrap units (SplitTextToWords).
    virtual std::vector<std::string> SplitTextToLines(const std::string& text, float maxWidth) const = 0;
    // The one operation that draws. The padding is read only for ALIGN_JUSTIFY.
    virtual void RenderText(float x, float y, int align, const std::string& text,
                            const nreJustificationPadding& padding) = 0;

    // The text over a copy of itself in black of the same opacity, one pixel down and right.
    void RenderWithShadow(float x, float y, int align, const std::string& text);

protected:
    nreFont() = default;

    static constexpr int32_t kNoCharacter = -1;

    // One character of a text as the drawing loop sees it; lengths are screen pixels.
    struct SGlyphDraw {
        nreSprite* sprite = nullptr; // its rectangle selected; null draws nothing but still advances
        float kerning = 0.0f;        // pen movement before the glyph
        float offsetX = 0.0f;        // from the pen to where the sprite is drawn
        float offsetY = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float advance = 0.0f; // pen movement after the glyph, before the justification pads
        bool space = false;   // takes the pad of spaces instead of the pad of other characters
    };
    // What the drawing loop asks of a font: the part of a text that is drawn, the next character
    // (moving offset past it), and how a character is drawn after the previous one of its line
    // (kNoCharacter at a line start). PrepareGlyph is false for a character with nothing to draw
    // in its place; it may change code to the fallback character drawn instead.
    virtual std::string_view DrawnText(const std::string& text) const { return text; }
    virtual int32_t NextCharacter(std::string_view text, size_t& offset) const = 0;
    virtual bool PrepareGlyph(int32_t& code, int32_t previous, SGlyphDraw& glyph) = 0;
    // The drawing loop of both fonts. Lines end at "\n", "\r" and "\r\n", as when measuring.
    void DrawText(float x, float y, int align, const std::string& text, const nreJustificationPadding& padding,
                  float rotation, float incline);

    // What both fonts share of their settings' meaning.
    static float DegreesToRadians(float degrees);
    static float RadiansToDegrees(float radians);
    // Lines are counted by their ends ("\n", "\r" or "\r\n"): lineHeight x scale for one line, plus
    // spacing times that for every further line.
    static float TextHeight(const std::string& text, float lineHeight, float scale, float spacing);
    // The pen's start for a line of the given width.
    static float LineStart(int align, float x, float lineWidth);
    // The pads of a line in justified drawing; lines without a pair get none.
    static std::pair<float, float> LinePads(const nreJustificationPadding& padding, size_t line);
    // Places a text broken for the rectangle's width by both alignment values and draws it; its
    // height is lines x line height x spacing x scale.
    void RenderBlockInRect(float x, float y, float width, float height, int align, const nreTextBlock& block,
                           float* textHeight);
};

} // namespace ZAV
