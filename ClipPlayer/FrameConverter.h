#pragma once

#include <theora/codec.h>

#include <cstdint>

namespace clipplayer {

// A region of a decoded picture to convert into 4-byte blue-green-red-alpha pixels.
struct PictureRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Converts the region into `out` (rows `outStride` bytes apart) with alpha 255.
void ConvertToBgra(const th_ycbcr_buffer picture, th_pixel_fmt format, const PictureRegion& region,
                   std::uint8_t* out, int outStride);

// Writes the alpha bytes of `out` from the luma of the region: video-range luma (16-235)
// stretched to 0-255.
void LumaToAlpha(const th_ycbcr_buffer picture, const PictureRegion& region, std::uint8_t* out, int outStride);

} // namespace clipplayer
