#include "core/Linux/LoadImage/LoadImage.h"

#include <webp/decode.h>

#include <cstring>

namespace {

constexpr size_t WebPHeaderBytes = 12;

bool IsWebP(const uint8_t* data, size_t size)
{
    return size >= WebPHeaderBytes && std::memcmp(data, "RIFF", 4) == 0 &&
           std::memcmp(data + 8, "WEBP", 4) == 0;
}

} // namespace

ImageData DecodeWebP(const uint8_t* data, size_t size)
{
    ImageData image;
    if (!data || !IsWebP(data, size))
        return image;

    int width = 0;
    int height = 0;
    if (!WebPGetInfo(data, size, &width, &height) || !ImageCheckSize("WebP", width, height))
        return image;

    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    ImageData::Pixels pixels(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!pixels)
        return image;
    // MODE_BGRA is straight alpha (the premultiplied mode is MODE_bgrA).
    if (!WebPDecodeBGRAInto(data, size, pixels.get(), bytes, static_cast<int>(stride)))
        return image;

    image.pixels = std::move(pixels);
    image.size = static_cast<uint32_t>(bytes);
    image.width = width;
    image.height = height;
    return image;
}
