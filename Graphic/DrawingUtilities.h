#pragma once

#include "core/nreMath.h"
#include "core/nreQuad.h"

#include <cstdint>

namespace ZAV {

// Objects, scripts and content give angles in degrees; sprites and transforms turn by radians.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// The rectangle with its corners ordered (smaller first) and shrunk by dx on the left and right
// and dy at the top and bottom. Not corrected when it turns inside out.
nreRect DeflateRect(const nreRect& rect, float dx, float dy);
// The rectangle with its corners ordered and moved by (dx, dy).
nreRect OffsetRect(const nreRect& rect, float dx, float dy);
// Puts the quad's corners on the rectangle's (top-left, top-right, bottom-right, bottom-left),
// leaving the rest of the quad alone.
void SetQuadRect(nreQuad& quad, const nreRect& rect);
void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour, int blend);
// One untextured quad of the ARGB colour over the rectangle, corners in any order.
void DrawFilledRect(const nreRect& rect, uint32_t colour);
// The ARGB colour with its alpha multiplied by the factor (an opacity), truncated.
uint32_t ScaleAlpha(uint32_t colour, float factor);

} // namespace ZAV
