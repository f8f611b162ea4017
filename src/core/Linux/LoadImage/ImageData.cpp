/*
 * Moves decoded images between owners and keeps the largest side the decoders accept, which
 * ImageCheckSize compares each declared size against, logging any refusal.
 */
#include "core/Linux/LoadImage/ImageData.h"

#include "core/Linux/LoadImage/ImageLog.h"

#include "core/Linux/Gfx/GfxLog.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

constexpr std::string_view kImageDataModule = "src/core/Linux/LoadImage/ImageData";
// Starts at the ceiling until lowered; atomic so that a set and a read on different threads do not
// race.
std::atomic<int> maxSide{ImageMaxSideCeiling};

} // namespace

ImageData::ImageData(ImageData&& other) noexcept
    : pixels(std::move(other.pixels)), size(other.size), width(other.width), height(other.height)
{
}

ImageData& ImageData::operator=(ImageData&& other) noexcept
{
    // A self-move returns at once, leaving the image as it was.
    if (!GFX_CHECK(kImageDataModule, this != &other))
        return *this;
    pixels = std::move(other.pixels);
    size = other.size;
    width = other.width;
    height = other.height;
    return *this;
}

void ImageSetMaxSide(int side)
{
    // Out-of-range values are pulled in: 0 gives 1, 20000 gives 16384.
    maxSide = std::clamp(side, 1, ImageMaxSideCeiling);
}

int ImageGetMaxSide()
{
    return maxSide;
}

bool ImageCheckSize(const char* decoder, size_t width, size_t height)
{
    const size_t limit = static_cast<size_t>(ImageGetMaxSide());
    // Zero sides fail too, so a 0 x 10 image is refused and logged.
    if (width > 0 && height > 0 && width <= limit && height <= limit)
        return true;
    ImageLogRefusal(decoder, "image of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is outside the limit of 1 to " + std::to_string(limit));
    return false;
}
