/*
 * Turns clip rectangles and screen states into the integer rectangles and matrices GL draws with,
 * keeping no state between calls. A clip is cut to its target's bounds, scaled from virtual to
 * back-buffer pixels and, in letterboxed full screen, squeezed into the band that keeps the
 * virtual aspect ratio. GfxDrawingArea letterboxes the whole back buffer the same way. The
 * projection and view-transform functions build the matrices for a clip rectangle and for
 * Gfx_SetTransform.
 */
#include "core/Linux/Gfx/GfxViewport.h"

#include <algorithm>
#include <cstdint>
#include <utility>

GfxIntRect GfxClipToBounds(const GfxClip& clip, int boundsWidth, int boundsHeight)
{
    if (!clip)
        return {0, 0, boundsWidth, boundsHeight};
    // In 64 bits: a script's far or NaN rectangle arrives as int's own limits, whose sums an int
    // cannot hold.
    const auto cut = [](int start, int size, int bound) {
        // The start is pulled into [0, bound] and the end into [from, bound], so the width never
        // goes below 0: start -10, size 50, bound 30 gives (0, 30); start 20, size -5 gives width
        // 0.
        const int64_t from = std::clamp<int64_t>(start, 0, bound);
        const int64_t to = std::clamp<int64_t>(int64_t{start} + size, from, bound);
        return std::pair{static_cast<int>(from), static_cast<int>(to - from)};
    };
    const auto [left, width] = cut(clip->x, clip->w, boundsWidth);
    const auto [top, height] = cut(clip->y, clip->h, boundsHeight);
    return {left, top, width, height};
}

GfxIntRect GfxLetterbox(const GfxIntRect& rect, float aspectQuotient, int displayWidth, int displayHeight)
{
    GfxIntRect r = rect;
    const float f = aspectQuotient;
    // Below 1 the virtual screen is narrower than the display, so x and the width shrink by f
    // behind a left bar of half the spare width: f 0.75 on 1920 pixels gives a 240-pixel bar and a
    // full width of 1440.
    if (f < 1.0f) {
        r.x = static_cast<int>(static_cast<int>((1.0f - f) * displayWidth * 0.5f) + r.x * f);
        r.w = static_cast<int>(r.w * f);
    } else if (f > 1.0f) {
        const float g = 1.0f / f;
        r.y = static_cast<int>(static_cast<int>((1.0f - g) * displayHeight * 0.5f) + r.y * g);
        r.h = static_cast<int>(g * r.h);
    }
    return r;
}

GfxIntRect GfxBackBufferViewport(const GfxIntRect& clip, const GfxScreen& screen, bool skipLetterbox)
{
    // Each component is scaled and truncated on its own: scale 1.5 turns {10, 10, 101, 50} into
    // {15, 15, 151, 75}.
    GfxIntRect v{static_cast<int>(clip.x * screen.scaleX), static_cast<int>(clip.y * screen.scaleY),
                 static_cast<int>(clip.w * screen.scaleX), static_cast<int>(clip.h * screen.scaleY)};
    if (!skipLetterbox && screen.Letterboxed())
        v = GfxLetterbox(v, screen.aspectQuotient, screen.displayWidth, screen.displayHeight);
    return v;
}

GfxIntRect GfxDrawingArea(const GfxScreen& screen)
{
    const GfxIntRect whole{0, 0, screen.BackBufferWidth(), screen.BackBufferHeight()};
    if (screen.Letterboxed())
        return GfxLetterbox(whole, screen.aspectQuotient, screen.displayWidth, screen.displayHeight);
    return whole;
}

GfxMatrix GfxClipProjection(const GfxIntRect& clip, bool flipY)
{
    // No half-pixel term: GL samples pixel centres where the virtual coordinates put them.
    const float x = static_cast<float>(clip.x);
    const float y = static_cast<float>(clip.y);
    // A size of at least 1 keeps the ortho matrix's right and left, and top and bottom, apart even
    // for an empty clip.
    const float w = static_cast<float>(std::max(clip.w, 1));
    const float h = static_cast<float>(std::max(clip.h, 1));
    // Doubling z and then moving it by -1 takes 0 to -1 and 1 to 1.
    const GfxMatrix toGlDepth = GfxMatrix::Scaling(1, flipY ? -1.0f : 1.0f, 2) * GfxMatrix::Translation(0, 0, -1);
    // Negating y first lets the ortho range run from -(y + h) to -y, so the clip's top row maps to
    // the top of the viewport.
    return GfxMatrix::Scaling(1, -1, 1) * GfxMatrix::OrthoOffCenterLH(x, x + w, -(y + h), -y, 0, 1) * toGlDepth;
}

GfxMatrix GfxViewTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    if (vscale == 0.0f)
        return GfxMatrix::Identity();
    return GfxMatrix::Translation(-x, -y, 0) * GfxMatrix::Scaling(hscale, vscale, 1) * GfxMatrix::RotationZ(-rot) *
           GfxMatrix::Translation(x + dx, y + dy, 0);
}
