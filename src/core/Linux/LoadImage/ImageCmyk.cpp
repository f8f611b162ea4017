/*
 * Converts one row of CMYK pixels to opaque BGRA, complementing plainly stored inks first so that
 * both storage forms reach the same product of ink and black.
 */
#include "core/Linux/LoadImage/ImageCmyk.h"

namespace {

constexpr unsigned Full = 255;

// Multiplies two 0..255 levels and divides by 255, rounding to nearest: adding 127 first makes 128
// x 255 give 128 and 255 x 255 give 255.
uint8_t Scaled(unsigned ink, unsigned black)
{
    return static_cast<uint8_t>((ink * black + Full / 2) / Full);
}

} // namespace

void ImageCmykRowToBgra(const uint8_t* cmyk, uint8_t* bgra, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, bgra += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = Full - c;
            m = Full - m;
            y = Full - y;
            k = Full - k;
        }
        bgra[0] = Scaled(y, k);
        bgra[1] = Scaled(m, k);
        bgra[2] = Scaled(c, k);
        bgra[3] = Full;
    }
}
