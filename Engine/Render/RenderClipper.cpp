#include "Engine/Render/RenderClipper.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace ZAV {

namespace {

constexpr std::string_view kRenderClipperModule = ZAV_LOG_MODULE("Engine/Render/RenderClipper");

// Beyond every target, and near enough that a corner plus a size stays within int: a rectangle
// from -1e30 to 1e30 covers the target instead of ending at int's overflow.
constexpr double kFarEdge = 1e9;

// One applied rectangle and the pushes not yet matched by a pop. An entry whose count is 0
// stays applied until the next push or pop decides otherwise, so a run of draws with one
// rectangle changes the device once.
struct SClipEntry {
    nreRect rect;
    int count;
};

CNeverDestroyed<std::deque<SClipEntry>> clippingRects;
std::deque<SClipEntry>& clippingRectsStack = *clippingRects;

bool SameRect(const nreRect& a, const nreRect& b)
{
    if (a.IsClean() && b.IsClean())
        return true;
    return a.IsClean() == b.IsClean() && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

void SetPlatformClipping(int x, int y, int width, int height)
{
    WithPlatform([=](NRE& platform) { platform.Gfx_SetClipping(x, y, width, height, false); });
}

void SwitchPlatformClippingOff()
{
    WithPlatform([](NRE& platform) { platform.Gfx_ResetClipping(false); });
}

// The top is gone: the rectangle below it applies again, or none.
void DropTopAndRestore()
{
    clippingRectsStack.pop_back();
    if (clippingRectsStack.empty())
        SwitchPlatformClippingOff();
    else
        CRenderClipper::ApplyRect(clippingRectsStack.back().rect);
}

} // namespace

void CRenderClipper::SetClippingRect(float x, float y, float width, float height)
{
    rect_ = nreRect(x, y, x + width, y + height);
}

void CRenderClipper::ResetClippingRect()
{
    rect_ = nreRect();
}

void CRenderClipper::AssignClippingRect(const CRenderClipper* other)
{
    if (!ZAV_CHECK(kRenderClipperModule, other))
        return;
    rect_ = other->rect_;
}

void CRenderClipper::Push() const
{
    if (rect_.IsClean()) {
        if (clippingRectsStack.empty() || clippingRectsStack.back().count != 0)
            return;
        DropTopAndRestore();
        return;
    }
    if (!clippingRectsStack.empty()) {
        SClipEntry& top = clippingRectsStack.back();
        if (SameRect(top.rect, rect_)) {
            ++top.count;
            return;
        }
        if (top.count == 0)
            clippingRectsStack.pop_back();
    }
    ApplyRect(rect_);
    clippingRectsStack.push_back({rect_, 1});
}

void CRenderClipper::Pop() const
{
    if (rect_.IsClean())
        return;
    if (!ZAV_CHECK(kRenderClipperModule, !clippingRectsStack.empty()))
        return;
    SClipEntry& top = clippingRectsStack.back();
    if (top.count != 0) {
        --top.count;
        return;
    }
    DropTopAndRestore();
}

void CRenderClipper::ApplyRect(const nreRect& rect)
{
    // The far edges are reached from the first corner by the absolute sizes before anything is
    // clamped: clamped first, a corner far off and a far negative size would meet at the clamp
    // and hold nothing, where the mirrored rectangle reaches across the target.
    const double right = rect.x1 + std::fabs(static_cast<double>(rect.x2) - rect.x1);
    const double bottom = rect.y1 + std::fabs(static_cast<double>(rect.y2) - rect.y1);
    // A NaN corner or size has no place (nor has an infinite corner's far edge): the rectangle
    // holds nothing, which max and min would not say, since they answer the other edge for a NaN.
    if (std::isnan(rect.x1) || std::isnan(rect.y1) || std::isnan(right) || std::isnan(bottom)) {
        SetPlatformClipping(0, 0, 0, 0);
        return;
    }
    const auto edge = [](double at) { return std::clamp(at, -kFarEdge, kFarEdge); };
    const double x = edge(rect.x1);
    const double y = edge(rect.y1);
    SetPlatformClipping(WholePartAsInt(x), WholePartAsInt(y), WholePartAsInt(edge(right) - x),
                        WholePartAsInt(edge(bottom) - y));
}

void ResetRenderClipping()
{
    SwitchPlatformClippingOff();
    clippingRectsStack.clear();
}

int GetClippingStackDepth()
{
    return static_cast<int>(clippingRectsStack.size());
}

} // namespace ZAV
