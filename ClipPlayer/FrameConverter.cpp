/*
 * Turns a decoded Theora picture into 4-byte pixels with libyuv and can then overwrite each alpha
 * byte from the picture's luma. ConvertToBgra writes alpha 255, so LumaToAlpha must run after it
 * on the same output, for example with the right-hand half of a double-width video as its region.
 * LumaToAlpha touches only byte 3 of each pixel, so the colour bytes are kept.
 */
#include "ClipPlayer/FrameConverter.h"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <array>

namespace clipplayer {

namespace {

constexpr int kVideoBlack = 16;
constexpr int kVideoWhite = 235;

const std::uint8_t* PlaneAt(const th_img_plane& plane, int x, int y)
{
    // The row offset is computed in ptrdiff_t so that rows times stride cannot overflow int.
    return plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride + x;
}

const std::array<std::uint8_t, 256>& AlphaTable()
{
    // The table is built on the first call and shared by every later one.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> values{};
        for (int luma = 0; luma < 256; ++luma) {
            // The stretch is rounded by adding half the divisor: luma 16 gives 0, 235 gives 255,
            // and 126 gives (110·255+109)/219 = 128.
            const int stretched =
                ((luma - kVideoBlack) * 255 + (kVideoWhite - kVideoBlack) / 2) / (kVideoWhite - kVideoBlack);
            // Luma outside the video range is clamped: 0 gives -18 and 255 gives 278 before
            // clamping.
            values[static_cast<std::size_t>(luma)] = static_cast<std::uint8_t>(std::clamp(stretched, 0, 255));
        }
        return values;
    }();
    return table;
}

} // namespace

void ConvertToBgra(const th_ycbcr_buffer picture, th_pixel_fmt format, const PictureRegion& region,
                   std::uint8_t* out, int outStride)
{
    // Chroma planes are subsampled horizontally except in 4:4:4, vertically only in 4:2:0.
    const int shiftX = format == TH_PF_444 ? 0 : 1;
    const int shiftY = format == TH_PF_420 ? 1 : 0;
    const std::uint8_t* y = PlaneAt(picture[0], region.x, region.y);
    // Chroma coordinates are halved where the plane is subsampled: region x 11 becomes 5 in 4:2:0
    // and 4:2:2.
    const std::uint8_t* u = PlaneAt(picture[1], region.x >> shiftX, region.y >> shiftY);
    const std::uint8_t* v = PlaneAt(picture[2], region.x >> shiftX, region.y >> shiftY);
    // libyuv's "ARGB" is a 32-bit value, stored little-endian as blue, green, red, alpha.
    switch (format) {
    case TH_PF_444:
        libyuv::I444ToARGB(y, picture[0].stride, u, picture[1].stride, v, picture[2].stride, out, outStride,
                           region.width, region.height);
        break;
    case TH_PF_422:
        libyuv::I422ToARGB(y, picture[0].stride, u, picture[1].stride, v, picture[2].stride, out, outStride,
                           region.width, region.height);
        break;
    // Any other format is converted as 4:2:0; TheoraDecoder::open admits only 4:2:0, 4:2:2 and
    // 4:4:4.
    default:
        libyuv::I420ToARGB(y, picture[0].stride, u, picture[1].stride, v, picture[2].stride, out, outStride,
                           region.width, region.height);
        break;
    }
}

void LumaToAlpha(const th_ycbcr_buffer picture, const PictureRegion& region, std::uint8_t* out, int outStride)
{
    const auto& table = AlphaTable();
    for (int row = 0; row < region.height; ++row) {
        const std::uint8_t* luma = PlaneAt(picture[0], region.x, region.y + row);
        // The offset +3 selects the alpha byte of the first pixel, and each column then steps 4
        // bytes.
        std::uint8_t* pixel = out + static_cast<std::ptrdiff_t>(row) * outStride + 3;
        for (int column = 0; column < region.width; ++column, pixel += 4)
            *pixel = table[luma[column]];
    }
}

} // namespace clipplayer
