#include "Engine/Widgets/TextObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Widgets/WidgetFont.h"
#include "Engine/Widgets/WidgetServices.h"
#include "Engine/Widgets/WidgetsModule.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <numbers>

namespace ZAV {

namespace {

constexpr int kJustifyWithoutBorderLine = 124;
constexpr int kBackgroundHeightLine = 149;
constexpr int kAutoScalingWithBorderLine = 205;
// The debug display of a wrap box.
constexpr uint32_t kBorderDebugColor = 0x60888888u;

float DegreesToRadians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

} // namespace

void CTextObject::Render()
{
    if (text_.empty() || !font_)
        return;
    const float opacity = GetScreenOpacity();
    if (opacity == 0.0f)
        return;

    const SFontState saved = SaveFontState();
    const float screenScale = GetScreenScale();
    font_->SetScale(screenScale * saved.scale * scale_);
    if (letterTracking_)
        font_->SetTracking(*letterTracking_);
    if (lineSpacing_)
        font_->SetSpacing(*lineSpacing_);
    if (letterAngle_)
        font_->SetRotation(*letterAngle_);
    if (letterIncline_)
        font_->SetIncline(*letterIncline_);
    const uint32_t fontColor = ScaleAlpha(currentColor_, opacity);
    font_->SetColor(fontColor);
    font_->SetBlendMode(blendMode_);

    const float x = GetScreenX() + font_->GetScale() * font_->GetSpacing() * 0.5f;
    const float y = GetScreenY();
    const float angle = GetScreenAngle();
    // A turned text turns about the object's position: the platform transform carries the
    // position and the angle, and the text is drawn at its origin.
    const bool rotated = angle != 0.0f && WithPlatform(false, [&](NRE& platform) {
                             platform.Gfx_SetTransform(0.0f, 0.0f, x, y, -DegreesToRadians(angle), 1.0f, 1.0f);
                             return true;
                         });

    if (HasBorder())
        RenderBoxedText(x, y, rotated, screenScale, saved.scale);
    else
        RenderFreeText(x, y, rotated, fontColor, opacity);

    font_->SetBlendMode(saved.blend);
    if (rotated)
        WithPlatform([](NRE& platform) { platform.Gfx_SetTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f); });
    font_->SetScale(saved.scale);
    font_->SetColor(saved.color);
    font_->SetTracking(saved.tracking);
    font_->SetSpacing(saved.spacing);
    font_->SetRotation(saved.rotation);
    font_->SetIncline(saved.incline);
}

void CTextObject::RenderFreeText(float x, float y, bool rotated, uint32_t fontColor, float opacity)
{
    if (alignment_ & ALIGN_JUSTIFY)
        ReportErrorAt(kTextObjectModule, kJustifyWithoutBorderLine,
                      "ALIGN_JUSTIFY allowed only if border size was set");
    ApplyAutoScaling();
    const float dx = rotated ? 0.0f : x;
    float dy = rotated ? 0.0f : y;
    const float penOffset = x - GetScreenX();
    const float height = font_->GetStringHeight(text_);
    const int vertical = alignment_ & ALIGN_VERTICAL_MASK;
    if (vertical == ALIGN_MIDDLE)
        dy -= height * 0.5f;
    else if (vertical == ALIGN_BOTTOM)
        dy -= height;
    if (backgroundAnimation_)
        RenderBackgroundAnimation(dx, dy, penOffset, fontColor, height);
    if (showBackground_)
        RenderBackgroundRect(dx, dy, opacity);
    // Free text is never justified: the font draws it with the other bits.
    font_->Render(dx, dy, alignment_ & ~ALIGN_JUSTIFY, text_);
}

void CTextObject::RenderBackgroundAnimation(float dx, float dy, float penOffset, uint32_t fontColor,
                                            float textHeight)
{
    // The sprite's own colour setter: the animation's takes hexadecimal text.
    nreSprite& animation = *backgroundAnimation_;
    const uint32_t savedColor = animation.GetColor(0);
    animation.SetColor(fontColor);
    if (textHeight != font_->GetStringHeight(text_))
        ReportErrorAt(kTextObjectModule, kBackgroundHeightLine,
                      "Assertion failed: (textHeight == font_->GetStringHeight(text_)) ");
    const float height = font_->GetStringHeight(text_);
    const float width = font_->GetStringWidth(text_, true);
    // From the pen to the horizontal centre of the drawn text.
    float centre = -penOffset;
    const int horizontal = alignment_ & ALIGN_HORIZONTAL_MASK;
    if (horizontal == ALIGN_LEFT)
        centre += width * 0.5f;
    else if (horizontal == ALIGN_RIGHT)
        centre -= width * 0.5f;
    float fitX = 1.0f;
    float fitY = 1.0f;
    if (adaptiveBackgroundAnimationScale_ && backgroundAnimationWidth_ != 0.0f &&
        backgroundAnimationHeight_ != 0.0f) {
        fitX = width / backgroundAnimationWidth_;
        fitY = height / backgroundAnimationHeight_;
    }
    animation.RenderEx(dx + backgroundAnimationOffsetX_ + centre, dy + height * 0.5f + backgroundAnimationOffsetY_,
                       0.0f, backgroundAnimationScaleX_ * fitX, backgroundAnimationScaleY_ * fitY);
    animation.SetColor(savedColor);
}

void CTextObject::RenderBackgroundRect(float dx, float dy, float opacity)
{
    const float height = font_->GetStringHeight(text_);
    const float width = font_->GetStringWidth(text_, true);
    float left = backgroundOffsetX_;
    const int horizontal = alignment_ & ALIGN_HORIZONTAL_MASK;
    if (horizontal == ALIGN_CENTER)
        left -= width * 0.5f;
    else if (horizontal == ALIGN_RIGHT)
        left -= width;
    left += dx;
    const float top = backgroundOffsetY_ + dy;
    DrawFilledRect(nreRect(left - kBackgroundMargin, top, left + width + backgroundExtraWidth_ + kBackgroundMargin,
                           top + height + backgroundExtraHeight_),
                   ScaleAlpha(backgroundColor_, opacity));
}

void CTextObject::ApplyAutoScaling()
{
    font_->SetScale(FitFontScale(*font_, text_, autoScalingWidth_ * GetScreenScaleX(),
                                 autoScalingHeight_ * GetScreenScaleY()));
}

void CTextObject::RenderBoxedText(float x, float y, bool rotated, float screenScale, float baseFontScale)
{
    if (autoScalingWidth_ != 0.0f || autoScalingHeight_ != 0.0f)
        ReportErrorAt(kTextObjectModule, kAutoScalingWithBorderLine,
                      "AutoScaling allowed only if border size not set.");
    const float boxWidth = GetScreenScaleX() * borderWidth_;
    // Scaled to nothing (a parent at scale 0): nothing to draw, and no wrap to keep for later.
    if (!IsWrapWidth(boxWidth))
        return;
    const float boxHeight = GetScreenScaleY() * borderHeight_;
    const float boxX = rotated ? 0.0f : x;
    const float boxY = rotated ? 0.0f : y;

    // A cache made for another scale than the one asked for now would draw lines that no longer
    // fit: wrap again.
    if (!wrappedText_.empty() && scale_ != wrapRequestedScale_)
        wrappedText_.clear();
    if (wrappedText_.empty()) {
        // From the scale in force, which stays the object's; the cache remembers the one it was
        // made at.
        const bool measureWithOwnScale = measureWithOwnScale_;
        measureWithOwnScale_ = false;
        float wrappedScale = scale_;
        wrappedText_ = TrimSpacesAroundLineBreaks(
            WrapShrinking(text_, {static_cast<double>(boxWidth)}, kSoftLineBreak, scale_, wrappedScale));
        measureWithOwnScale_ = measureWithOwnScale;
        wrapRequestedScale_ = scale_;
        wrapScale_ = wrappedScale;
    }
    // Lines that the wrap shrank are drawn at the scale they were wrapped at, every frame.
    if (wrapScale_ != scale_)
        font_->SetScale(screenScale * baseFontScale * wrapScale_);
    if (IsShowActiveObjects())
        DrawFilledRect(nreRect(boxX, boxY, boxX + boxWidth, boxY + boxHeight), kBorderDebugColor);
    font_->RenderInRect(boxX, boxY, boxWidth, boxHeight, alignment_, wrappedText_);
}

} // namespace ZAV
