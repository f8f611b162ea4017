#include "Engine/Widgets/ProgressBar.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Object/ObjectFactory.h"
#include "Engine/Widgets/WidgetList.h"
#include "Graphic/DrawingUtilities.h"
#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"

#include <algorithm>
#include <cmath>

namespace ZAV {

namespace {

constexpr std::string_view kProgressBarModule = ZAV_LOG_MODULE("Engine/Widgets/ProgressBar");
// A run whose float steps land a hair beside the target has arrived, so it takes the whole
// number of frames its length says.
constexpr float kArrivalTolerance = 1e-5f;

float ClampToUnit(float value)
{
    // Not a number counts as the empty bar.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

CProgressBar::CProgressBar(bool horizontal) : CWidgetObject(nullptr), horizontal_(horizontal)
{
    SetIgnoreHitTest(true);
}

CProgressBar::~CProgressBar() = default;

void CProgressBar::SetProgress(float progress)
{
    progress_ = ClampToUnit(progress);
}

void CProgressBar::SetCurrentProgress(float progress)
{
    progress_ = currentProgress_ = ClampToUnit(progress);
}

void CProgressBar::SetProgressSpeed(float speed)
{
    // A negative speed would run the bar backwards past its ends for ever; 0 jumps to the value.
    if (IsInRunRange(speed, kRunSpeedRange, kProgressBarModule, GetName(), "progress speed"))
        progressSpeed_ = speed;
}

void CProgressBar::SetProgressAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(progressAnimation_, animation);
}

void CProgressBar::SetBackgroundAnimation(CAnimation* animation)
{
    ReplaceWidgetAnimation(backgroundAnimation_, animation);
}

void CProgressBar::Update(float dt, InputContext& input)
{
    CWidgetObject::Update(dt, input);
    if (progressSpeed_ == 0.0f) {
        currentProgress_ = progress_;
        return;
    }
    const float step = dt * kUnitsPerSecond * progressSpeed_;
    if (currentProgress_ < progress_) {
        currentProgress_ = std::min(currentProgress_ + step, progress_);
    } else if (currentProgress_ > progress_) {
        // Always forwards: on to the end of the bar, then again from its start up to the target.
        currentProgress_ += step;
        if (currentProgress_ > 1.0f)
            currentProgress_ = std::min(currentProgress_ - 1.0f, progress_);
    }
    if (std::fabs(currentProgress_ - progress_) <= kArrivalTolerance)
        currentProgress_ = progress_;
}

nreRect CProgressBar::FilledPart(const nreRect& fillArea) const
{
    // Margins wider than the bar leave no room to fill.
    const float width = std::max(0.0f, fillArea.x2 - fillArea.x1);
    const float height = std::max(0.0f, fillArea.y2 - fillArea.y1);
    if (horizontal_)
        return nreRect(fillArea.x1, fillArea.y1, fillArea.x1 + width * currentProgress_, fillArea.y1 + height);
    return nreRect(fillArea.x1, fillArea.y2 - height * currentProgress_, fillArea.x1 + width, fillArea.y2);
}

void CProgressBar::Render()
{
    if (!IsRectSet())
        return;
    const float opacity = GetScreenOpacity();
    if (progressAnimation_) {
        currentProgressRect_ = FilledPart(DeflateRect(GetRect(), horizontalMargin_, verticalMargin_));
        DrawSqueezed(*progressAnimation_, currentProgressRect_, opacity);
    }
    if (backgroundAnimation_)
        DrawSqueezed(*backgroundAnimation_, DeflateRect(GetRect(), 0.0f, 0.0f), opacity);
}

void CProgressBar::DrawSqueezed(CAnimation& animation, const nreRect& rect, float opacity)
{
    const CWidgetAnimationFade fade(animation, opacity);
    animation.RenderStretched(rect.x1, rect.y1, rect.x2, rect.y2);
}

CProgressBar* CreateProgressBar(bool horizontal)
{
    auto bar = std::make_unique<CProgressBar>(horizontal);
    AddToWidgetList(bar.get());
    return ManageNewObject(std::move(bar));
}

} // namespace ZAV
