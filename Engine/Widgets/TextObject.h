#pragma once

#include "Engine/Widgets/WidgetAnimation.h"
#include "Engine/Widgets/WidgetObject.h"
#include "helpers/nreFont.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZAV {

class CAnimation;

// Vertical alignment bits of text objects beside the font's horizontal ones (helpers/nreFont.h);
// ALIGN_MIDDLE is the font's ALIGN_VCENTER.
constexpr int ALIGN_TOP = 0x10;
constexpr int ALIGN_MIDDLE = ALIGN_VCENTER;

// One string drawn with a shared bitmap font. Around the font it keeps overrides of the letter
// tracking, line spacing, letter angle and incline; a normal, a highlight and a current colour;
// its own text scale; alignment bits; an optional wrap box inside which the text is word-wrapped
// and may be justified; auto scaling of free text to a maximum size; a background rectangle and
// animation; and the settings with which it serves as a tooltip.
//
// The font is shared with every other text of the same descriptor, so every operation that
// changes the font's state for a measurement or a drawing puts it back before it returns.
// A text object ignores the mouse until a script releases its hit test.
class CTextObject : public CWidgetObject {
public:
    static constexpr uint32_t kDefaultColor = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultBackgroundColor = 0x60000000u;
    static constexpr int kDefaultBlendMode = 2;
    static constexpr int kDefaultAlignment = ALIGN_CENTER | ALIGN_TOP;
    static constexpr float kNoBorder = -1.0f;
    // Room the background rectangle leaves left and right of the text.
    static constexpr float kBackgroundMargin = 5.0f;
    // The soft line break of a wrap: justified by the font, unlike the text's own "\n".
    static constexpr const char* kSoftLineBreak = "\r";

    using FontPtr = std::shared_ptr<nreFont>;

    // Named "TextObject" when the name is empty. Neither registered in widgetList nor handed to
    // the object manager: its creators do both.
    explicit CTextObject(const std::string& name = {});
    ~CTextObject() override;

    void Update(float dt, InputContext& input) override;
    void Render() override;
    // Only the colour: highlight while over.
    void SetMouseOver(bool over) override;

    // Text
    // Every tab becomes two spaces.
    void SetText(const std::string& text);
    void SetTextRaw(const std::string& text);
    const std::string& GetText() const { return text_; }

    // Font: the resource manager's shared font of the descriptor; its colour becomes the
    // object's three colours.
    void SetFont(const std::string& fontPath);
    void SetFontObject(FontPtr font);
    const FontPtr& GetFont() const { return font_; }

    // Colours, 32-bit ARGB; from scripts as eight hexadecimal digits, alpha first.
    void SetColor(uint32_t color);
    void SetHighlightColor(uint32_t color) { highlightColor_ = color; }
    void SetBackgroundColor(uint32_t color) { backgroundColor_ = color; }
    uint32_t GetColor() const { return color_; }
    uint32_t GetHighlightColor() const { return highlightColor_; }
    uint32_t GetCurrentColor() const { return currentColor_; }
    uint32_t GetBackgroundColor() const { return backgroundColor_; }
    void SetBlendMode(int blend) { blendMode_ = blend; }
    int GetBlendMode() const { return blendMode_; }

    // Scale and letter settings
    // The scale of the text, and the one every wrap starts from.
    void SetScale(float scale);
    // The scale set, or the smaller one the last wrap needed.
    float GetScale() const { return scale_; }
    void SetLetterTracking(float tracking);
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    void SetLetterAngle(float degrees) { letterAngle_ = degrees; }
    // The slant of the letters: the font's incline.
    void SetLetterIncline(float incline) { letterIncline_ = incline; }
    // The object's value when set, else the font's; 0 without a font.
    float GetLetterTracking() const;
    float GetLineSpacing() const;
    float GetLetterAngle() const;
    float GetLetterIncline() const;

    // Layout
    void SetTextAlignment(int alignment) { alignment_ = alignment; }
    int GetTextAlignment() const { return alignment_; }
    bool IsTextAlignedTo(int alignment) const { return (alignment_ & alignment) != 0; }
    // The wrap box; -1 in either side means none. Any other width must be above 0: one that
    // is not is refused with an error line.
    void SetBorderSize(float width, float height);
    float GetBorderWidth() const { return borderWidth_; }
    float GetBorderHeight() const { return borderHeight_; }
    bool HasBorder() const { return borderWidth_ != kNoBorder && borderHeight_ != kNoBorder; }
    // The largest size free text is drawn at; 0 switches an axis off.
    void EnableAutoScaling(float width, float height);
    // A clip rectangle relative to the parent as it stands now.
    void EnableClipping(float x, float y, float width, float height);

    // Measuring, with the object's scale and letter settings unless the render pass measures;
    // 0 without a font.
    float GetWidth(const std::string& text) const;
    float GetWidth() const { return GetWidth(text_); }
    float GetHeight(const std::string& text) const;
    float GetHeight() const { return GetHeight(text_); }
    float GetOneLineHeight() const;

    // Background
    // Takes the animation over (the one before is freed), loops it and stretches it to the text.
    void SetBackgroundAnimation(CAnimation* animation);
    CAnimation* GetBackgroundAnimation() const { return backgroundAnimation_.get(); }
    void AdjustBackgroundAnimation(float scaleX, float scaleY, float offsetX, float offsetY);
    void EnableAdaptiveBackgroundAnimationScale(bool on) { adaptiveBackgroundAnimationScale_ = on; }
    void SetShowBackground(bool show) { showBackground_ = show; }
    void AdjustBackgroundPositionAndSize(float offsetX, float offsetY, float extraWidth, float extraHeight);

    // Tooltip behaviour
    void SetTooltipInfo(float offsetX, float offsetY, float marginX, float marginY, float fadeSpeed);
    void SetTooltipFixedScreenPosition(float x, float y);
    void UseTooltipFixedScreenPosition(bool use) { useTooltipFixedPosition_ = use; }
    // Opacity up by the fade speed, then placed inside the screen and, when it follows the
    // pointer, off the owner's area (a screen rectangle; clean: no area to keep clear of).
    void FadeInTooltip(float dt, const nreRect& ownerArea = {});
    void HideTooltip();
    // The anchor (the mouse or the fixed position) plus the offset; the text with its background
    // pushed back inside the virtual screen with the margin, or, where pushing would lay it over
    // the anchor (and so over what it names), to the other side of the anchor when it fits there.
    void AdjustTooltipPositionToFitScreen() { AdjustTooltipPositionToFitScreen({}); }
    // The same; a tooltip that follows the pointer and would then cover the owner's area goes
    // beside that area instead where it fits inside the screen there: below or above it first
    // (the side its offset points to first), then right or left of it.
    void AdjustTooltipPositionToFitScreen(const nreRect& ownerArea);

    // Wrapping (TextWrapping.cpp)
    // Line i at most widths[i] wide (the last width for the lines after); a unit too wide for
    // its line lowers the text scale until it fits, down to the smallest visible scale (below,
    // an error line). Each wrap starts from the scale set, not from an earlier wrap's.
    std::string WrapStringByWidth(const std::string& text, const std::vector<double>& widths, bool trim,
                                  const std::string& separator);
    // Greedy lines of the width, grouped into blocks that fit the height.
    std::vector<std::string> LayoutTextInBlocks(const std::string& text, float width, float height) const;
    // Blocks that end after whole sentences wherever the sentences fit.
    std::vector<std::string> ExplodeTextOnBlocksBySentences(const std::string& text, float width,
                                                            float height) const;

    // The wrap that the render pass caches; empty when not made yet.
    const std::string& GetWrappedText() const { return wrappedText_; }
    // Direct writers of the scale or alignment (the task panel) drop the cache with this.
    void InvalidateWrap() { wrappedText_.clear(); }

private:
    // The font state that one measurement or drawing changes and puts back.
    struct SFontState {
        float scale = 1.0f;
        float tracking = 0.0f;
        float spacing = 1.0f;
        float rotation = 0.0f;
        float incline = 0.0f;
        uint32_t color = 0;
        int blend = 0;
    };
    SFontState SaveFontState() const;
    // How far the drawn background reaches beyond the text: before and after it, on each axis.
    struct SBackgroundReach {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    SBackgroundReach GetBackgroundReach() const;
    void RestoreFontState(const SFontState& state) const;
    float OwnFontScale(float fontScale) const;
    // Reports a measurement without a font with the operation's line; true when there is one.
    bool CheckFont(int line) const;
    static float OptionalOr(const std::optional<float>& value, float fallback)
    {
        return value ? *value : fallback;
    }

    // Render steps (TextRendering.cpp)
    void RenderFreeText(float x, float y, bool rotated, uint32_t fontColor, float opacity);
    void RenderBoxedText(float x, float y, bool rotated, float screenScale, float baseFontScale);
    void RenderBackgroundAnimation(float dx, float dy, float penOffset, uint32_t fontColor, float textHeight);
    void RenderBackgroundRect(float dx, float dy, float opacity);
    void ApplyAutoScaling();
    // Wrapping pass (TextWrapping.cpp)
    // What one pass learnt: the scale that fits its widest over-long unit, never below the
    // floor, and a unit that does not fit even at the floor.
    struct SWrapShrink {
        float floor = 0.0f;
        float minScale = 0.0f;
        std::string overflowing;
        float overflowingWidth = 0.0f;
    };
    // Wraps from the scale given, shrinking as over-long units ask; answers the lines and the
    // scale they were made at. The object's scale and its font are left as they were.
    std::string WrapShrinking(const std::string& text, const std::vector<double>& widths,
                              const std::string& separator, float startScale, float& wrappedScale);
    std::string WrapPass(const std::string& text, const std::vector<double>& widths, const std::string& separator,
                         SWrapShrink& shrink);
    // The scale at which a line of the text is one pixel high, as the object is placed now: the
    // smallest at which the text still shows. 0 without a font.
    float SmallestVisibleScale() const;

    std::string text_;
    std::string wrappedText_;
    // The scale a script asked for when the cache was made, and the one the wrap shrank it to:
    // the cache is drawn at the second while the first stands.
    float wrapRequestedScale_ = 1.0f;
    float wrapScale_ = 1.0f;
    std::optional<float> letterTracking_;
    std::optional<float> lineSpacing_;
    std::optional<float> letterAngle_;
    std::optional<float> letterIncline_;
    FontPtr font_;
    WidgetAnimationPtr backgroundAnimation_;
    uint32_t color_ = kDefaultColor;
    uint32_t highlightColor_ = kDefaultColor;
    uint32_t currentColor_ = kDefaultColor;
    uint32_t backgroundColor_ = kDefaultBackgroundColor;
    int blendMode_ = kDefaultBlendMode;
    int alignment_ = kDefaultAlignment;
    float backgroundAnimationWidth_ = 0.0f;
    float backgroundAnimationHeight_ = 0.0f;
    float backgroundAnimationScaleX_ = 1.0f;
    float backgroundAnimationScaleY_ = 1.0f;
    float backgroundAnimationOffsetX_ = 0.0f;
    float backgroundAnimationOffsetY_ = 0.0f;
    float backgroundOffsetX_ = 0.0f;
    float backgroundOffsetY_ = 0.0f;
    float backgroundExtraWidth_ = 0.0f;
    float backgroundExtraHeight_ = 0.0f;
    float autoScalingWidth_ = 0.0f;
    float autoScalingHeight_ = 0.0f;
    float borderWidth_ = kNoBorder;
    float borderHeight_ = kNoBorder;
    float scale_ = 1.0f;
    // The scale a script set, which wraps start from; scale_ is the one a wrap left.
    float setScale_ = 1.0f;
    float tooltipOffsetX_ = 40.0f;
    float tooltipOffsetY_ = 40.0f;
    float tooltipMarginX_ = 5.0f;
    float tooltipMarginY_ = 5.0f;
    float tooltipFadeSpeed_ = 2.0f;
    float tooltipFixedX_ = 0.0f;
    float tooltipFixedY_ = 0.0f;
    bool adaptiveBackgroundAnimationScale_ = true;
    bool showBackground_ = false;
    bool useTooltipFixedPosition_ = false;
    // Cleared only while the render pass wraps: the font is already set up for this object.
    bool measureWithOwnScale_ = true;
};

// Every tab as two spaces.
std::string ReplaceTabs(const std::string& text);
// The narrowest width a line can be wrapped to: the least float of full precision. A wrap to 0,
// a negative width or NaN would shrink the text to nothing, and so would a width nearer 0 (1e-46,
// a float's 0): the scale it asks for is 0 in a float.
inline constexpr float kNarrowestWrapWidth = std::numeric_limits<float>::min();
constexpr bool IsWrapWidth(double width)
{
    return width >= kNarrowestWrapWidth;
}

// Drops the spaces that a wrap leaves before and after its line breaks.
std::string TrimSpacesAroundLineBreaks(const std::string& text);

// Makes a text object named "TextObject" with the font and text, registers it in widgetList and
// hands it to the object manager; no parent. Null without an object manager.
CTextObject* CreateTextObject(const std::string& fontPath, const std::string& text);
// A text object made and registered for an owner (a tooltip, a caption), named, hung under the
// parent's container at local (0, 0). Null without an object manager.
CTextObject* CreateOwnedTextObject(const std::string& name, CObject* parent);
// The tooltip of a widget or a game object: an empty owned text named after the owner with
// "_tooltip", on top of the screen and transparent. Null without an object manager.
CTextObject* CreateTooltipTextObject(CObject* owner);

} // namespace ZAV
