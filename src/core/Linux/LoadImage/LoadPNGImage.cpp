#include "core/Linux/LoadImage/LoadImage.h"

#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/LoadImage/ImageLog.h"

#include <csetjmp>
#include <cstring>
#include <string>

#include <png.h>

namespace {

constexpr std::string_view kLoadPNGImageModule = "src/core/Linux/LoadImage/LoadPNGImage";
constexpr size_t PNGSignatureBytes = 8;
constexpr uint8_t PNGSignature[PNGSignatureBytes] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int BytesPerPixel = 4;
constexpr png_byte OpaqueFiller = 0xFF;
// The chunks still read (a palette, tRNS) are tiny; the image data is streamed, not held whole.
constexpr png_alloc_size_t MaxChunkBytes = 64 * 1024;
// Deflate expands at most about 1032:1 (a 258-byte match costs at least two bits), and the image
// data is compressed rows, each with its filter byte: rows that would need more than that ratio
// allows from the whole file cannot be in it. Refusing them first keeps a forged header from
// taking the declared picture's memory before the data is found missing.
constexpr uint64_t MaxDeflateRatio = 1032;

// Everything the decoding touches between setjmp and a longjmp out of libpng lives here, in
// plain memory: no C++ object with a destructor is alive across the jump.
struct PNGDecodeState {
    const uint8_t* data;
    size_t size;
    size_t offset;
    png_structp png;
    png_infop info;
    png_infop endInfo;
    uint8_t* pixels;
    png_bytep* rows;
    png_uint_32 width;
    png_uint_32 height;
};

void OnError(png_structp png, png_const_charp message)
{
    ImageLogRefusal("PNG", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{
}

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* state = static_cast<PNGDecodeState*>(png_get_io_ptr(png));
    const size_t left = state->size - state->offset;
    const size_t copied = count < left ? count : left;
    std::memcpy(out, state->data + state->offset, copied);
    state->offset += copied;
    if (copied < count) {
        GfxLogLocated(kLoadPNGImageModule, "Not all data has been read.");
        // Whatever libpng would make of the missing bytes is garbage: stop here.
        png_error(png, "unexpected end of data");
    }
}

// Everything ends as 8-bit blue, green, red, alpha with straight alpha.
void RequestBGRA(png_structp png, png_infop info)
{
    const int colourType = png_get_color_type(png, info);
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, OpaqueFiller, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The rows of an interlaced file take a little more (each pass filters its own rows), so the
// plain layout is the least any file of the declared size holds.
bool FitsTheFileSize(png_structp png, png_infop info, uint64_t width, uint64_t height, size_t fileBytes)
{
    const uint64_t bitsPerPixel = uint64_t{png_get_channels(png, info)} * png_get_bit_depth(png, info);
    const uint64_t rowBytes = 1 + (width * bitsPerPixel + 7) / 8;
    if (rowBytes * height <= MaxDeflateRatio * fileBytes)
        return true;
    ImageLogRefusal("PNG", "refused before decoding: " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels need " + std::to_string(rowBytes * height) +
                               " bytes of rows, more than a file of " + std::to_string(fileBytes) +
                               " bytes can hold at deflate's ratio of " + std::to_string(MaxDeflateRatio) +
                               ":1 (the file is damaged or forged)");
    return false;
}

void Release(PNGDecodeState* state)
{
    png_destroy_read_struct(&state->png, &state->info, &state->endInfo);
    std::free(state->rows);
    state->rows = nullptr;
}

bool Decode(PNGDecodeState* state)
{
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, OnError, OnWarning);
    if (!state->png)
        return false;
    state->info = png_create_info_struct(state->png);
    state->endInfo = png_create_info_struct(state->png);
    if (!state->info || !state->endInfo) {
        Release(state);
        return false;
    }
    if (setjmp(png_jmpbuf(state->png))) {
        Release(state);
        std::free(state->pixels);
        state->pixels = nullptr;
        return false;
    }

    png_set_read_fn(state->png, state, ReadBytes);
    png_set_sig_bytes(state->png, static_cast<int>(PNGSignatureBytes));
    // Only the pixels and their transparency are read: every ancillary chunk but tRNS is skipped
    // unread, so a forged text or profile chunk cannot make libpng allocate its declared size.
    png_set_keep_unknown_chunks(state->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(state->png, MaxChunkBytes);
    png_read_info(state->png, state->info);
    state->width = png_get_image_width(state->png, state->info);
    state->height = png_get_image_height(state->png, state->info);
    if (!ImageCheckSize("PNG", state->width, state->height) ||
        !FitsTheFileSize(state->png, state->info, state->width, state->height, state->size)) {
        Release(state);
        return false;
    }
    RequestBGRA(state->png, state->info);

    const size_t rowBytes = png_get_rowbytes(state->png, state->info);
    if (rowBytes != static_cast<size_t>(state->width) * BytesPerPixel)
        png_error(state->png, "unexpected row layout after conversion");
    state->pixels = static_cast<uint8_t*>(std::malloc(rowBytes * state->height));
    state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * state->height));
    if (!state->pixels || !state->rows)
        png_error(state->png, "out of memory");
    for (png_uint_32 i = 0; i < state->height; ++i)
        state->rows[i] = state->pixels + rowBytes * i;
    png_read_image(state->png, state->rows);
    png_read_end(state->png, state->endInfo);
    Release(state);
    return true;
}

} // namespace

bool IsPNGSignature(const uint8_t* data, size_t size)
{
    return data && size >= PNGSignatureBytes && std::memcmp(data, PNGSignature, PNGSignatureBytes) == 0;
}

ImageData DecodePNG(const uint8_t* data, size_t size)
{
    ImageData image;
    if (!IsPNGSignature(data, size))
        return image;

    PNGDecodeState state{};
    state.data = data;
    state.size = size;
    state.offset = PNGSignatureBytes;
    if (!Decode(&state))
        return image;
    if (!GFX_CHECK(kLoadPNGImageModule, state.pixels && state.width > 0 && state.height > 0)) {
        std::free(state.pixels);
        return image;
    }

    image.pixels.reset(state.pixels);
    image.width = static_cast<int>(state.width);
    image.height = static_cast<int>(state.height);
    image.size = static_cast<uint32_t>(static_cast<size_t>(state.width) * BytesPerPixel * state.height);
    return image;
}
