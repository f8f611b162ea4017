#include "Engine/Widgets/TextObject.h"

#include "Engine/Animation/Animation.h"
#include "Engine/EngineServices.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/WidgetFont.h"
#include "Engine/Widgets/WidgetList.h"
#include "Engine/Widgets/WidgetsModule.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "Strings/StringUtils.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr const char* kDefaultName = "TextObject";

// The lines that the reports of a missing font carry, one per operation.
constexpr int kOneLineHeightLine = 323;
constexpr int kHeightLine = 347;
constexpr int kWidthLine = 379;
constexpr int kLetterTrackingLine = 423;
constexpr int kLineSpacingLine = 434;
constexpr int kLetterAngleLine = 445;
constexpr int kLetterInclineLine = 456;

// A background animation loops from its first frame.
constexpr int kLoopMode = 4;

} // namespace

CTextObject::CTextObject(const std::string& name) : CWidgetObject(nullptr)
{
    SetName(name.empty() ? kDefaultName : name);
    SetIgnoreHitTest(true);
}

CTextObject::~CTextObject() = default;

void CTextObject::SetText(const std::string& text)
{
    text_ = ReplaceTabs(text);
    wrappedText_.clear();
}

void CTextObject::SetTextRaw(const std::string& text)
{
    text_ = text;
    wrappedText_.clear();
}

void CTextObject::SetFont(const std::string& fontPath)
{
    if (FontPtr font = GetWidgetFont(kTextObjectModule, fontPath))
        SetFontObject(std::move(font));
}

void CTextObject::SetFontObject(FontPtr font)
{
    font_ = std::move(font);
    if (font_)
        color_ = highlightColor_ = currentColor_ = font_->GetColor();
}

void CTextObject::SetColor(uint32_t color)
{
    color_ = color;
    currentColor_ = color;
}

void CTextObject::SetScale(float scale)
{
    scale_ = scale;
    wrappedText_.clear();
}

void CTextObject::SetLetterTracking(float tracking)
{
    letterTracking_ = tracking;
    wrappedText_.clear();
}

bool CTextObject::CheckFont(int line) const
{
    if (font_)
        return true;
    ReportErrorAt(kTextObjectModule, line, "Assertion failed: (font_) ");
    return false;
}

float CTextObject::GetLetterTracking() const
{
    return CheckFont(kLetterTrackingLine) ? OptionalOr(letterTracking_, font_->GetTracking()) : 0.0f;
}

float CTextObject::GetLineSpacing() const
{
    return CheckFont(kLineSpacingLine) ? OptionalOr(lineSpacing_, font_->GetSpacing()) : 0.0f;
}

float CTextObject::GetLetterAngle() const
{
    return CheckFont(kLetterAngleLine) ? OptionalOr(letterAngle_, font_->GetRotation()) : 0.0f;
}

float CTextObject::GetLetterIncline() const
{
    return CheckFont(kLetterInclineLine) ? OptionalOr(letterIncline_, font_->GetIncline()) : 0.0f;
}

void CTextObject::SetBorderSize(float width, float height)
{
    borderWidth_ = width;
    borderHeight_ = height;
    wrappedText_.clear();
}

void CTextObject::EnableAutoScaling(float width, float height)
{
    autoScalingWidth_ = width;
    autoScalingHeight_ = height;
}

void CTextObject::EnableClipping(float x, float y, float width, float height)
{
    const CObject* parent = GetParent();
    const float parentX = parent ? parent->GetScreenX() : 0.0f;
    const float parentY = parent ? parent->GetScreenY() : 0.0f;
    SetClippingRect(parentX + x, parentY + y, width, height);
}

float CTextObject::OwnFontScale(float fontScale) const
{
    return GetScreenScale() * fontScale * scale_;
}

CTextObject::SFontState CTextObject::SaveFontState() const
{
    SFontState state;
    state.scale = font_->GetScale();
    state.tracking = font_->GetTracking();
    state.spacing = font_->GetSpacing();
    state.rotation = font_->GetRotation();
    state.incline = font_->GetIncline();
    state.color = font_->GetColor();
    state.blend = font_->GetBlendMode();
    return state;
}

void CTextObject::RestoreFontState(const SFontState& state) const
{
    font_->SetBlendMode(state.blend);
    font_->SetScale(state.scale);
    font_->SetColor(state.color);
    font_->SetTracking(state.tracking);
    font_->SetSpacing(state.spacing);
    font_->SetRotation(state.rotation);
    font_->SetIncline(state.incline);
}

float CTextObject::GetWidth(const std::string& text) const
{
    if (!CheckFont(kWidthLine))
        return 0.0f;
    if (!measureWithOwnScale_)
        return font_->GetStringWidth(text, true);
    const float scale = font_->GetScale();
    const float tracking = font_->GetTracking();
    font_->SetScale(OwnFontScale(scale));
    if (letterTracking_)
        font_->SetTracking(*letterTracking_);
    const float width = font_->GetStringWidth(text, true);
    if (letterTracking_)
        font_->SetTracking(tracking);
    font_->SetScale(scale);
    return width;
}

float CTextObject::GetHeight(const std::string& text) const
{
    if (!CheckFont(kHeightLine))
        return 0.0f;
    if (!measureWithOwnScale_)
        return font_->GetStringHeight(text);
    const float scale = font_->GetScale();
    const float spacing = font_->GetSpacing();
    font_->SetScale(OwnFontScale(scale));
    if (lineSpacing_)
        font_->SetSpacing(*lineSpacing_);
    const float height = font_->GetStringHeight(text);
    if (lineSpacing_)
        font_->SetSpacing(spacing);
    font_->SetScale(scale);
    return height;
}

float CTextObject::GetOneLineHeight() const
{
    if (!CheckFont(kOneLineHeightLine))
        return 0.0f;
    const float scale = font_->GetScale();
    if (measureWithOwnScale_)
        font_->SetScale(OwnFontScale(scale));
    const float height = static_cast<float>(font_->GetHeight()) * font_->GetScale();
    if (measureWithOwnScale_)
        font_->SetScale(scale);
    return height;
}

void CTextObject::SetBackgroundAnimation(CAnimation* animation)
{
    if (animation != nullptr && animation == backgroundAnimation_.get())
        return;
    WidgetAnimationPtr adopted = AdoptWidgetAnimation(animation);
    backgroundAnimation_ = std::move(adopted);
    if (!backgroundAnimation_)
        return;
    backgroundAnimation_->SetMode(kLoopMode);
    backgroundAnimation_->EnsureTextureLoaded();
    backgroundAnimationWidth_ = backgroundAnimation_->GetWidth();
    backgroundAnimationHeight_ = backgroundAnimation_->GetHeight();
    backgroundAnimation_->Play();
}

void CTextObject::AdjustBackgroundAnimation(float scaleX, float scaleY, float offsetX, float offsetY)
{
    backgroundAnimationScaleX_ = scaleX;
    backgroundAnimationScaleY_ = scaleY;
    backgroundAnimationOffsetX_ = offsetX;
    backgroundAnimationOffsetY_ = offsetY;
}

void CTextObject::AdjustBackgroundPositionAndSize(float offsetX, float offsetY, float extraWidth,
                                                  float extraHeight)
{
    backgroundOffsetX_ = offsetX;
    backgroundOffsetY_ = offsetY;
    backgroundExtraWidth_ = extraWidth;
    backgroundExtraHeight_ = extraHeight;
}

void CTextObject::Update(float dt, InputContext& input)
{
    CWidgetObject::Update(dt, input);
    if (!backgroundAnimation_ || !IsVisible() || IsDestroyed() || IsHidden())
        return;
    if (GetParent() && GetParent()->IsHidden())
        return;
    backgroundAnimation_->Update(dt);
}

void CTextObject::SetMouseOver(bool over)
{
    if (IsPaused() || !IsEnabled())
        return;
    currentColor_ = over ? highlightColor_ : color_;
}

void CTextObject::SetTooltipInfo(float offsetX, float offsetY, float marginX, float marginY, float fadeSpeed)
{
    // Opacity per second: a tooltip that never fades in is never seen.
    if (!IsInRunRange(fadeSpeed, kRunPaceRange, kTextObjectModule, GetName(), "tooltip fade speed"))
        return;
    tooltipOffsetX_ = offsetX;
    tooltipOffsetY_ = offsetY;
    tooltipMarginX_ = marginX;
    tooltipMarginY_ = marginY;
    tooltipFadeSpeed_ = fadeSpeed;
}

void CTextObject::SetTooltipFixedScreenPosition(float x, float y)
{
    tooltipFixedX_ = x;
    tooltipFixedY_ = y;
}

void CTextObject::FadeInTooltip(float dt)
{
    const float opacity = GetOpacity();
    if (opacity != 1.0f)
        SetOpacity(std::clamp(opacity + tooltipFadeSpeed_ * dt, 0.0f, 1.0f));
    AdjustTooltipPositionToFitScreen();
}

void CTextObject::HideTooltip()
{
    if (GetOpacity() != 0.0f)
        SetOpacity(0.0f);
}

namespace {

// How far from its anchor a tooltip goes along one axis: the offset, unless the text would
// cross the far edge (tested first) or the near one, where it is pushed back inside the margin.
// `before` is how much of the text lies before its anchor point: none when the text begins at
// it, all when it ends there, half when it is centred on it.
float TooltipOffset(float anchor, float offset, float size, float before, float screen, float margin)
{
    const float after = size - before;
    if (anchor + offset + after > screen - margin)
        return screen - margin - anchor - after;
    if (margin > anchor + offset - before)
        return margin - anchor + before;
    return offset;
}

} // namespace

void CTextObject::AdjustTooltipPositionToFitScreen()
{
    const float width = GetWidth(text_);
    const float height = GetHeight(text_);
    const IEngineServices& engine = GetEngineServices();
    const float anchorX = useTooltipFixedPosition_ ? tooltipFixedX_ : engine.GetMouseX();
    const float anchorY = useTooltipFixedPosition_ ? tooltipFixedY_ : engine.GetMouseY();
    const float screenWidth = static_cast<float>(engine.GetVirtualScreenWidth());
    const float screenHeight = static_cast<float>(engine.GetVirtualScreenHeight());

    float dx = tooltipOffsetX_;
    if (alignment_ & ALIGN_LEFT)
        dx = TooltipOffset(anchorX, tooltipOffsetX_, width, 0.0f, screenWidth, tooltipMarginX_);
    else if (alignment_ & ALIGN_RIGHT)
        dx = TooltipOffset(anchorX, tooltipOffsetX_, width, width, screenWidth, tooltipMarginX_);
    else if (alignment_ & (ALIGN_CENTER | ALIGN_JUSTIFY))
        dx = TooltipOffset(anchorX, tooltipOffsetX_, width, width * 0.5f, screenWidth, tooltipMarginX_);

    float dy = tooltipOffsetY_;
    if (alignment_ & ALIGN_TOP)
        dy = TooltipOffset(anchorY, tooltipOffsetY_, height, 0.0f, screenHeight, tooltipMarginY_);
    else if (alignment_ & ALIGN_BOTTOM)
        dy = TooltipOffset(anchorY, tooltipOffsetY_, height, height, screenHeight, tooltipMarginY_);
    else if (alignment_ & ALIGN_MIDDLE)
        dy = TooltipOffset(anchorY, tooltipOffsetY_, height, height * 0.5f, screenHeight, tooltipMarginY_);

    SetScreenXY(anchorX + dx, anchorY + dy);
}

std::string ReplaceTabs(const std::string& text)
{
    return ReplaceAll(text, "\t", "  ");
}

CTextObject* CreateTextObject(const std::string& fontPath, const std::string& text)
{
    auto object = std::make_unique<CTextObject>();
    AddToWidgetList(object.get());
    object->SetFont(fontPath);
    object->SetText(text);
    return ManageNewObject(std::move(object));
}

CTextObject* CreateOwnedTextObject(const std::string& name, CObject* parent)
{
    auto object = std::make_unique<CTextObject>();
    AddToWidgetList(object.get());
    CTextObject* text = ManageNewObject(std::move(object));
    if (text == nullptr)
        return nullptr;
    text->SetName(name);
    if (parent)
        text->AttachToDirectly(parent->GetContainerObject());
    text->SetXY(0.0f, 0.0f);
    return text;
}

CTextObject* CreateTooltipTextObject(CObject* owner)
{
    // Above everything of the screen; the owner fades it in while the mouse is over it.
    constexpr float kTooltipLayer = 10000.0f;
    constexpr float kTooltipZ = 10000.0f;
    CTextObject* tooltip = CreateOwnedTextObject(owner->GetName() + "_tooltip", owner);
    if (tooltip == nullptr)
        return nullptr;
    tooltip->SetLayer(kTooltipLayer);
    tooltip->SetZ(kTooltipZ);
    tooltip->SetOpacity(0.0f);
    // Placed on the screen at its anchor, it is read upright there: a turning owner (a star
    // swung round by its effector) would turn the text about the anchor, upside down at times.
    tooltip->SetConsiderParentAngle(false);
    return tooltip;
}

} // namespace ZAV
