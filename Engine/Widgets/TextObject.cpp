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
#include <array>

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
    setScale_ = scale;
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
    // A wrap to no width would shrink the text to nothing.
    if (width != kNoBorder && !IsWrapWidth(width)) {
        ReportError(kTextObjectModule, GetName() + " - border width " + NumberText(width) + " is below " +
                                           NumberText(kNarrowestWrapWidth) +
                                           " (-1 for none); the border stays as it was.");
        return;
    }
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

void CTextObject::FadeInTooltip(float dt, const nreRect& ownerArea)
{
    const float opacity = GetOpacity();
    if (opacity != 1.0f)
        SetOpacity(std::clamp(opacity + tooltipFadeSpeed_ * dt, 0.0f, 1.0f));
    AdjustTooltipPositionToFitScreen(ownerArea);
}

void CTextObject::HideTooltip()
{
    if (GetOpacity() != 0.0f)
        SetOpacity(0.0f);
}

namespace {

// A tooltip's box along one axis: how much of it lies before the text's anchor point, and its
// whole length, the background included.
struct STooltipSpan {
    float before = 0.0f;
    float size = 0.0f;
};

float BoxStart(float anchor, float offset, const STooltipSpan& span)
{
    return anchor + offset - span.before;
}

// The offset, unless the box would cross the far edge (tested first) or the near one, where it is
// pushed back inside the margin.
float PushedOffset(float anchor, float offset, const STooltipSpan& span, float screen, float margin)
{
    const float after = span.size - span.before;
    if (anchor + offset + after > screen - margin)
        return screen - margin - anchor - after;
    if (margin > anchor + offset - span.before)
        return margin - anchor + span.before;
    return offset;
}

// The offset that lays the box as far on the other side of the anchor.
float MirroredOffset(float offset, const STooltipSpan& span)
{
    return 2.0f * span.before - span.size - offset;
}

bool Covers(float anchor, float offset, const STooltipSpan& span)
{
    const float start = BoxStart(anchor, offset, span);
    return start <= anchor && anchor <= start + span.size;
}

bool FitsInside(float anchor, float offset, const STooltipSpan& span, float screen, float margin)
{
    const float start = BoxStart(anchor, offset, span);
    return start >= margin && start + span.size <= screen - margin;
}

// One axis of the tooltip: where it is placed, and whether the alignment lets it be fitted.
struct STooltipAxis {
    float anchor = 0.0f;
    float offset = 0.0f;
    float screen = 0.0f;
    float margin = 0.0f;
    STooltipSpan span;
    bool fitted = false;
};

// `textBefore` is how much of the text lies before its anchor point: none when the text begins at
// it, all when it ends there, half when it is centred on it; nothing is fitted without alignment.
STooltipAxis MakeTooltipAxis(float anchor, float offset, float screen, float margin, float textSize,
                             std::optional<float> textBefore, float reachBefore, float reachAfter)
{
    STooltipAxis axis;
    axis.anchor = anchor;
    axis.offset = offset;
    axis.screen = screen;
    axis.margin = margin;
    if (!textBefore)
        return axis;
    axis.span = {*textBefore + reachBefore, textSize + reachBefore + reachAfter};
    axis.fitted = true;
    axis.offset = PushedOffset(anchor, offset, axis.span, screen, margin);
    return axis;
}

// Whether the box, as the axes place it, overlaps the area (its corners in order); boxes that
// only touch do not.
bool Overlaps(const STooltipAxis& x, const STooltipAxis& y, const nreRect& area)
{
    const float left = BoxStart(x.anchor, x.offset, x.span);
    const float top = BoxStart(y.anchor, y.offset, y.span);
    return left < area.x2 && area.x1 < left + x.span.size && top < area.y2 && area.y1 < top + y.span.size;
}

// The offset that lays the box beside [areaStart, areaEnd] along the axis, the margin apart and
// inside the screen: after the area first when `afterFirst`, else before it first.
std::optional<float> OffsetBeside(const STooltipAxis& axis, float areaStart, float areaEnd, bool afterFirst)
{
    const float after = areaEnd + axis.margin + axis.span.before - axis.anchor;
    const float before = areaStart - axis.margin - axis.span.size + axis.span.before - axis.anchor;
    for (const float offset : afterFirst ? std::array{after, before} : std::array{before, after}) {
        if (FitsInside(axis.anchor, offset, axis.span, axis.screen, axis.margin))
            return offset;
    }
    return std::nullopt;
}

} // namespace

CTextObject::SBackgroundReach CTextObject::GetBackgroundReach() const
{
    if (!showBackground_)
        return {};
    return {std::max(0.0f, kBackgroundMargin - backgroundOffsetX_),
            std::max(0.0f, backgroundOffsetX_ + backgroundExtraWidth_ + kBackgroundMargin),
            std::max(0.0f, -backgroundOffsetY_), std::max(0.0f, backgroundOffsetY_ + backgroundExtraHeight_)};
}

void CTextObject::AdjustTooltipPositionToFitScreen(const nreRect& ownerArea)
{
    const float width = GetWidth(text_);
    const float height = GetHeight(text_);
    const IEngineServices& engine = GetEngineServices();
    const SBackgroundReach reach = GetBackgroundReach();

    std::optional<float> before;
    if (alignment_ & ALIGN_LEFT)
        before = 0.0f;
    else if (alignment_ & ALIGN_RIGHT)
        before = width;
    else if (alignment_ & (ALIGN_CENTER | ALIGN_JUSTIFY))
        before = width * 0.5f;
    STooltipAxis x = MakeTooltipAxis(useTooltipFixedPosition_ ? tooltipFixedX_ : engine.GetMouseX(),
                                     tooltipOffsetX_, static_cast<float>(engine.GetVirtualScreenWidth()),
                                     tooltipMarginX_, width, before, reach.left, reach.right);
    before.reset();
    if (alignment_ & ALIGN_TOP)
        before = 0.0f;
    else if (alignment_ & ALIGN_BOTTOM)
        before = height;
    else if (alignment_ & ALIGN_MIDDLE)
        before = height * 0.5f;
    STooltipAxis y = MakeTooltipAxis(useTooltipFixedPosition_ ? tooltipFixedY_ : engine.GetMouseY(),
                                     tooltipOffsetY_, static_cast<float>(engine.GetVirtualScreenHeight()),
                                     tooltipMarginY_, height, before, reach.top, reach.bottom);

    // Pushed back over its anchor, the tooltip would hide what it names under the pointer: it goes
    // to the other side of the anchor instead where it fits there: above or below first, then
    // left or right.
    if (x.fitted && y.fitted && Covers(x.anchor, x.offset, x.span) && Covers(y.anchor, y.offset, y.span)) {
        for (STooltipAxis* axis : {&y, &x}) {
            const float mirrored = MirroredOffset(axis == &y ? tooltipOffsetY_ : tooltipOffsetX_, axis->span);
            if (FitsInside(axis->anchor, mirrored, axis->span, axis->screen, axis->margin) &&
                !Covers(axis->anchor, mirrored, axis->span)) {
                axis->offset = mirrored;
                break;
            }
        }
    }
    // Following the pointer over its owner, it would hide what it names: beside the owner, where
    // there is room on the screen.
    nreRect area = ownerArea;
    area.OrderCorners();
    if (x.fitted && y.fitted && !useTooltipFixedPosition_ && !area.IsClean() && Overlaps(x, y, area)) {
        if (const auto below = OffsetBeside(y, area.y1, area.y2, tooltipOffsetY_ >= 0.0f))
            y.offset = *below;
        else if (const auto beside = OffsetBeside(x, area.x1, area.x2, tooltipOffsetX_ >= 0.0f))
            x.offset = *beside;
    }
    SetScreenXY(x.anchor + x.offset, y.anchor + y.offset);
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
    // Read at the screen's own size and in full whatever its owner does: a small or half faded
    // owner (a button scaled down, a picture fading in) must not make its tooltip hard to read.
    tooltip->SetConsiderParentScale(false);
    tooltip->SetConsiderParentOpacity(false);
    return tooltip;
}

} // namespace ZAV
