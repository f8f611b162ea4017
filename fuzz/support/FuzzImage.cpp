/*
 * Checks that a decoded image's byte count matches its sides, then reads each pixel byte.
 */
#include "support/FuzzImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ZAV::Fuzz {

void CheckDecodedImage(const ImageData& image)
{
    if (!image.IsUsable())
        return;
    constexpr uint64_t kBytesPerPixel = 4;
    // Both sides are widened to 64 bits before multiplying, so 70000 x 70000 x 4 does not wrap as
    // int arithmetic would.
    const uint64_t expected =
        static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * kBytesPerPixel;
    if (image.width <= 0 || image.height <= 0 || image.size != expected) {
        std::fprintf(stderr, "decoded image of %d x %d pixels has %u bytes\n", image.width, image.height,
                     image.size);
        std::abort();
    }
    // Volatile keeps the compiler from dropping the summing loop, whose result is otherwise
    // unused.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < image.size; ++i)
        sum = static_cast<uint8_t>(sum + image.pixels[i]);
}

} // namespace ZAV::Fuzz
