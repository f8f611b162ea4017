#pragma once

#include "core/Linux/Gfx/GfxMatrix.h"
#include "core/Linux/nreScreenSizes.h"
#include "core/nreVirtualScreen.h"

#include <optional>

// An integer rectangle: position and size in pixels.
struct GfxIntRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const GfxIntRect&) const = default;
};

// What the viewport depends on: the sizes and mode states of the platform instance and the
// values derived from them by the coordinate mapping.
struct GfxScreen : nreScreenSizes {
    // Full screen at the virtual size until the platform says otherwise.
    GfxScreen()
        : nreScreenSizes{false,
                         NRE_DEFAULT_VIRTUAL_WIDTH,
                         NRE_DEFAULT_VIRTUAL_HEIGHT,
                         NRE_DEFAULT_VIRTUAL_WIDTH,
                         NRE_DEFAULT_VIRTUAL_HEIGHT,
                         NRE_DEFAULT_VIRTUAL_WIDTH,
                         NRE_DEFAULT_VIRTUAL_HEIGHT,
                         false,
                         false}
    {
    }

    float aspectQuotient = 1.0f;
    // Virtual-to-pixel factors of the current mode (window or display).
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // The back buffer: the window in windowed mode, the display in full screen.
    int BackBufferWidth() const { return windowed ? windowWidth : displayWidth; }
    int BackBufferHeight() const { return windowed ? windowHeight : displayHeight; }
    bool Letterboxed() const { return !windowed && aspectRatioCorrection && aspectRatioDiffers; }
};

// A clip rectangle in target pixels, or none: drawing reaches the whole target. "None" is a value
// of its own, so that a rectangle of no width or height keeps drawing from everything.
using GfxClip = std::optional<GfxIntRect>;

// The whole bounds for none; otherwise the rectangle cut to the bounds (a corner outside them
// moves onto their edge, the size never below 0, so a size of 0 or less leaves nothing).
GfxIntRect GfxClipToBounds(const GfxClip& clip, int boundsWidth, int boundsHeight);

// Keeps the virtual screen's aspect ratio inside a display-pixel rectangle of the display.
GfxIntRect GfxLetterbox(const GfxIntRect& rect, float aspectQuotient, int displayWidth, int displayHeight);

// The viewport in back-buffer pixels (y downwards) for a clip rectangle in virtual pixels.
GfxIntRect GfxBackBufferViewport(const GfxIntRect& clip, const GfxScreen& screen, bool skipLetterbox);

// The drawing area of the back buffer in client pixels (Gfx_GetViewportRect).
GfxIntRect GfxDrawingArea(const GfxScreen& screen);

// Maps the clip rectangle (virtual or target pixels, y downwards) onto the viewport, with z
// from [0, 1] to GL's [-1, 1]. flipY for render targets: their first texture row is the top.
GfxMatrix GfxClipProjection(const GfxIntRect& clip, bool flipY);

// The model-view transform of Gfx_SetTransform (identity when vscale is 0).
GfxMatrix GfxViewTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
