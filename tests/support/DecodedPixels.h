#pragma once

#include "core/Linux/LoadImage/ImageData.h"

#include <cstdint>

// A pixel of a decoded picture (blue, green, red, alpha bytes; top row 0) as 0xAARRGGBB.
inline uint32_t DecodedPixel(const ImageData& image, int x, int y)
{
    const uint8_t* p = image.pixels.get() + (static_cast<size_t>(y) * image.width + x) * 4;
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
