#include "core/Linux/LoadImage/LoadImage.h"

#include "core/Linux/LoadImage/ImageLog.h"

#include <webp/decode.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t WebPHeaderBytes = 12;
constexpr int BytesPerPixel = 4;
// A lossy frame codes every 16 x 16 macroblock's prediction modes in its first partition with
// the key frame's fixed probabilities, which cost well over one bit per macroblock: a file holds
// at most 8 macroblocks per byte. A declared size beyond that is a damaged or forged header.
constexpr uint64_t MacroblockSide = 16;
constexpr uint64_t MaxMacroblocksPerFileByte = 8;
// A lossless stream can code a picture of one colour in a few bytes whatever its size, so no
// size is strictly impossible for it; this bound still lets a 30-byte file declare 31 megapixels
// of one colour, far beyond any picture a game ships in so few bytes.
constexpr uint64_t MaxLosslessPixelsPerFileByte = uint64_t{1} << 20;
constexpr int LossyFormat = 1;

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

bool FitsTheFileSize(const WebPBitstreamFeatures& features, size_t fileBytes)
{
    const uint64_t width = static_cast<uint64_t>(features.width);
    const uint64_t height = static_cast<uint64_t>(features.height);
    std::string rule;
    if (features.format == LossyFormat) {
        const uint64_t macroblocks =
            ((width + MacroblockSide - 1) / MacroblockSide) * ((height + MacroblockSide - 1) / MacroblockSide);
        if (macroblocks <= MaxMacroblocksPerFileByte * fileBytes)
            return true;
        rule = std::to_string(MaxMacroblocksPerFileByte) + " macroblocks of 16 x 16 pixels per byte";
    } else {
        if (width * height <= MaxLosslessPixelsPerFileByte * fileBytes)
            return true;
        rule = std::to_string(MaxLosslessPixelsPerFileByte) + " pixels per byte";
    }
    ImageLogRefusal("WebP", "refused before decoding: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels from a file of " + std::to_string(fileBytes) + " bytes is more than " +
                                rule + " (the file is damaged or forged)");
    return false;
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
    if (!ImageCheckSize("WebP", width, height) || !FitsTheFileSize(config.input, size))
        return image;

    const size_t stride = static_cast<size_t>(width) * BytesPerPixel;
    const size_t bytes = stride * static_cast<size_t>(height);
    ImageData::Pixels pixels(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!pixels) {
        ImageLogRefusal("WebP",
                        "out of memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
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
