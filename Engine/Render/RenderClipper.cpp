#include "Engine/Render/RenderClipper.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>
#include <deque>

namespace ZAV {

namespace {

constexpr std::string_view kRenderClipperModule = ZAV_LOG_MODULE("Engine/Render/RenderClipper");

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

// The top is gone: the rectangle below it applies again, or none.
void DropTopAndRestore()
{
    clippingRectsStack.pop_back();
    CRenderClipper::ApplyRect(clippingRectsStack.empty() ? nreRect(0, 0, 0, 0) : clippingRectsStack.back().rect);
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
    const float width = std::max(rect.x1, rect.x2) - std::min(rect.x1, rect.x2);
    const float height = std::max(rect.y1, rect.y2) - std::min(rect.y1, rect.y2);
    SetPlatformClipping(WholePartAsInt(rect.x1), WholePartAsInt(rect.y1), WholePartAsInt(width),
                        WholePartAsInt(height));
}

void ResetRenderClipping()
{
    SetPlatformClipping(0, 0, 0, 0);
    clippingRectsStack.clear();
}

int GetClippingStackDepth()
{
    return static_cast<int>(clippingRectsStack.size());
}

} // namespace ZAV
