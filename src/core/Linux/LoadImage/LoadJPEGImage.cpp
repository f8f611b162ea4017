#include "core/Linux/LoadImage/LoadImage.h"

#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/LoadImage/ImageCmyk.h"
#include "core/Linux/LoadImage/ImageLog.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

constexpr size_t JPEGSignatureBytes = 3;
constexpr uint8_t JPEGSignature[JPEGSignatureBytes] = {0xFF, 0xD8, 0xFF};
constexpr int BytesPerPixel = 4;
// Even the flattest picture costs its encoder about a bit per 8 x 8 block (Huffman coding; a
// progressive file codes at least each block's DC). A header that promises many times more
// pixels than that belongs to a damaged or forged file, and decoding it would allocate and
// fill a picture made up almost wholly of the missing data.
constexpr uint64_t MaxPixelsPerFileByte = 4096;

// Everything the decoding touches between setjmp and a longjmp out of libjpeg lives here, in
// plain memory: no C++ object with a destructor is alive across the jump.
struct JPEGDecodeState {
    jpeg_error_mgr errorManager;
    std::jmp_buf jump;
    jpeg_decompress_struct decompressor;
    uint8_t* pixels;
    uint8_t* cmykRow;
    int width;
    int height;
};

void OnError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    ImageLogRefusal("JPEG", message);
    auto* state = reinterpret_cast<JPEGDecodeState*>(info->err);
    std::longjmp(state->jump, 1);
}

// libjpeg reports recoverable damage (a truncated file) as warnings and goes on decoding;
// its default prints to stderr.
void OnMessage(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    ImageLogRefusal("JPEG", message);
}

bool FitsTheFileSize(uint64_t width, uint64_t height, size_t fileBytes)
{
    if (width * height <= MaxPixelsPerFileByte * fileBytes)
        return true;
    ImageLogRefusal("JPEG", "refused before decoding: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels from a file of " + std::to_string(fileBytes) + " bytes is more than " +
                                std::to_string(MaxPixelsPerFileByte) +
                                " pixels per byte (the file is damaged or forged)");
    return false;
}

void ReadRows(JPEGDecodeState* state, bool cmyk)
{
    jpeg_decompress_struct* d = &state->decompressor;
    const size_t stride = static_cast<size_t>(state->width) * BytesPerPixel;
    while (d->output_scanline < d->output_height) {
        uint8_t* row = state->pixels + stride * d->output_scanline;
        JSAMPROW target = cmyk ? state->cmykRow : row;
        if (jpeg_read_scanlines(d, &target, 1) != 1)
            break;
        if (cmyk)
            ImageCmykRowToBgra(state->cmykRow, row, state->width, d->saw_Adobe_marker);
    }
}

// Returns true with state->pixels filled, or false with everything released.
bool Decode(JPEGDecodeState* state, const uint8_t* data, size_t size)
{
    jpeg_decompress_struct* d = &state->decompressor;
    d->err = jpeg_std_error(&state->errorManager);
    state->errorManager.error_exit = OnError;
    state->errorManager.output_message = OnMessage;
    if (setjmp(state->jump)) {
        jpeg_destroy_decompress(d);
        std::free(state->pixels);
        std::free(state->cmykRow);
        state->pixels = nullptr;
        state->cmykRow = nullptr;
        return false;
    }
    jpeg_create_decompress(d);
    jpeg_mem_src(d, data, static_cast<unsigned long>(size));
    jpeg_read_header(d, TRUE);

    const bool cmyk = d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK;
    // libjpeg-turbo widens RGB and greyscale to BGRA with alpha 255 itself.
    d->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(d);
    if (!ImageCheckSize("JPEG", d->output_width, d->output_height) ||
        !FitsTheFileSize(d->output_width, d->output_height, size)) {
        jpeg_destroy_decompress(d);
        return false;
    }
    state->width = static_cast<int>(d->output_width);
    state->height = static_cast<int>(d->output_height);
    const size_t stride = static_cast<size_t>(state->width) * BytesPerPixel;
    state->pixels = static_cast<uint8_t*>(std::calloc(stride, static_cast<size_t>(state->height)));
    if (cmyk)
        state->cmykRow = static_cast<uint8_t*>(std::malloc(stride));
    if (!state->pixels || (cmyk && !state->cmykRow))
        std::longjmp(state->jump, 1);

    jpeg_start_decompress(d);
    ReadRows(state, cmyk);
    jpeg_finish_decompress(d);
    jpeg_destroy_decompress(d);
    std::free(state->cmykRow);
    state->cmykRow = nullptr;
    return true;
}

} // namespace

bool IsJPEGSignature(const uint8_t* data, size_t size)
{
    return data && size >= JPEGSignatureBytes && std::memcmp(data, JPEGSignature, JPEGSignatureBytes) == 0;
}

ImageData DecodeJPEG(const uint8_t* data, size_t size)
{
    ImageData image;
    if (!IsJPEGSignature(data, size))
        return image;

    JPEGDecodeState state{};
    if (!Decode(&state, data, size))
        return image;

    image.pixels.reset(state.pixels);
    image.width = state.width;
    image.height = state.height;
    image.size = static_cast<uint32_t>(static_cast<size_t>(state.width) * BytesPerPixel *
                                       static_cast<size_t>(state.height));
    return image;
}
