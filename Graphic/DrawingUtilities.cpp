/*
 * Provides drawing helpers over the platform renderer: rectangle arithmetic on normalised corners,
 * quad setup, lines, filled rectangles, and alpha scaling of packed colours. Drawing goes through
 * WithPlatform.
 */
#include "Graphic/DrawingUtilities.h"

#include "Helpers/Log.h"
#include "Helpers/RunRanges.h"
#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <algorithm>

namespace ZAV {

namespace {

constexpr std::string_view kDrawingUtilitiesModule = ZAV_LOG_MODULE("Graphic/DrawingUtilities");
constexpr float kLineDepth = 0.5f;
// Alpha blending with the colour added to the texture's: without a texture the fill colour
// shows as it is.
constexpr int kFillBlend = NRE_BLEND_ALPHA | NRE_BLEND_ADD_COLOR;

// Swaps corners as needed so that x1 ≤ x2 and y1 ≤ y2. Every helper below works on this form.
nreRect Ordered(const nreRect& rect)
{
    return nreRect(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2), std::max(rect.x1, rect.x2),
                   std::max(rect.y1, rect.y2));
}

} // namespace

// Example: (50,60)-(10,20) deflated by 5,5 is ordered to (10,20)-(50,60) and gives
// (15,25)-(45,55). Negative amounts grow the rectangle.
nreRect DeflateRect(const nreRect& rect, float dx, float dy)
{
    ZAV_CHECK(kDrawingUtilitiesModule, !rect.IsClean());
    const nreRect r = Ordered(rect);
    return nreRect(r.x1 + dx, r.y1 + dy, r.x2 - dx, r.y2 - dy);
}

nreRect OffsetRect(const nreRect& rect, float dx, float dy)
{
    ZAV_CHECK(kDrawingUtilitiesModule, !rect.IsClean());
    const nreRect r = Ordered(rect);
    return nreRect(r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy);
}

void SetQuadRect(nreQuad& quad, const nreRect& rect)
{
    // Vertices go around from the top-left corner: top-left, top-right, bottom-right, bottom-left.
    const nreRect r = Ordered(rect);
    const float xs[4] = {r.x1, r.x2, r.x2, r.x1};
    const float ys[4] = {r.y1, r.y1, r.y2, r.y2};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = xs[i];
        quad.v[i].y = ys[i];
    }
}

void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, int blend)
{
    WithPlatform([=](NRE& platform) { platform.Gfx_RenderLine(x1, y1, x2, y2, colour, blend, kLineDepth); });
}

void DrawFilledRect(const nreRect& rect, uint32_t colour)
{
    nreQuad quad;
    SetQuadRect(quad, rect);
    for (nreVertex& vertex : quad.v)
        vertex.col = colour;
    quad.blend = kFillBlend;
    WithPlatform([&quad](NRE& platform) { platform.Gfx_RenderQuad(&quad); });
}

uint32_t ScaleAlpha(uint32_t colour, float factor)
{
    // A script's opacity may be anything (NaN, 1e30, below 0): the alpha stays a byte.
    const auto alpha = WholePartWithin<uint32_t>(static_cast<double>(colour >> 24) * factor, 0u, 255u);
    // The alpha is the top byte, and the colour bytes are kept. Example: alpha 0x80, which is 128,
    // times 0.5 gives 64.
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace ZAV
