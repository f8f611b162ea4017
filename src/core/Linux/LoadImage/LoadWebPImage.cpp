#include "core/Linux/LoadImage/LoadImage.h"

#include "core/Linux/LoadImage/ImageLog.h"

#include <webp/decode.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t WebPHeaderBytes = 12;
constexpr int BytesPerPixel = 4;

const char* ReasonOf(VP8StatusCode status)
{
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "damaged data (bitstream error)";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "decoding suspended";
    case VP8_STATUS_USER_ABORT: return "decoding aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file ends early (not enough data)";
    default: return "unknown decoder status";
    }
}

void Refuse(const char* stage, VP8StatusCode status)
{
    ImageLogRefusal("WebP", std::string(stage) + ": " + ReasonOf(status) + " (status " +
                                std::to_string(static_cast<int>(status)) + ")");
}

} // namespace

bool IsWebPSignature(const uint8_t* data, size_t size)
{
    return data && size >= WebPHeaderBytes && std::memcmp(data, "RIFF", 4) == 0 &&
           std::memcmp(data + 8, "WEBP", 4) == 0;
}

ImageData DecodeWebP(const uint8_t* data, size_t size)
{
    ImageData image;
    if (!IsWebPSignature(data, size))
        return image;

    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        ImageLogRefusal("WebP", "the decoder library does not match its header");
        return image;
    }
    const VP8StatusCode header = WebPGetFeatures(data, size, &config.input);
    if (header != VP8_STATUS_OK) {
        Refuse("can't read the header", header);
        return image;
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (!ImageCheckSize("WebP", width, height))
        return image;

    const size_t stride = static_cast<size_t>(width) * BytesPerPixel;
    const size_t bytes = stride * static_cast<size_t>(height);
    ImageData::Pixels pixels(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!pixels) {
        ImageLogRefusal("WebP", "out of memory for " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels");
        return image;
    }
    // MODE_BGRA is straight alpha (the premultiplied mode is MODE_bgrA).
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.get();
    config.output.u.RGBA.stride = static_cast<int>(stride);
    config.output.u.RGBA.size = bytes;
    const VP8StatusCode decoded = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) {
        Refuse("can't decode", decoded);
        return image;
    }

    image.pixels = std::move(pixels);
    image.size = static_cast<uint32_t>(bytes);
    image.width = width;
    image.height = height;
    return image;
}
