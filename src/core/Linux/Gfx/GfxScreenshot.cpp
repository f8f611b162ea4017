/*
 * Encodes the back buffer as PNG screenshots with libpng and picks free numbered names for them.
 * GfxReadFramebufferRGB reads tightly packed RGB rows from GL and turns them top-down. GfxWritePNG
 * points libpng's row list into that buffer, encodes into memory through WriteRows and saves the
 * whole file at once. libpng errors leave WriteRows through longjmp, so the state it touches lives
 * in a plain struct.
 */
#include "core/Linux/Gfx/GfxScreenshot.h"

#include "Helpers/Log.h"
#include "core/Linux/Gfx/GfxLog.h"
#include "src/FileSystem.h"

#include <epoxy/gl.h>
#include <png.h>

#include <csetjmp>
#include <exception>
#include <cstring>

namespace {

constexpr int RGBBytes = 3;
constexpr int MinimumDigits = 3;

// Plain pointers only, filled before setjmp, so what WriteRows must destroy after a longjmp is
// still there.
struct PNGWriteState {
    std::vector<uint8_t>* bytes;
    png_structp png;
    png_infop info;
    png_bytep* rows;
};

void OnWriteError(png_structp png, png_const_charp message)
{
    GfxLogError(std::string("PNG: ") + message);
    // The message is logged, then control jumps back to the setjmp in WriteRows, which destroys
    // the structs and answers false.
    png_longjmp(png, 1);
}

void OnWriteWarning(png_structp, png_const_charp)
{
}

void AppendBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // The io pointer is the vector given to png_set_write_fn, so the encoded bytes grow in memory.
    bytes->insert(bytes->end(), data, data + size);
}

void FlushNothing(png_structp)
{
}

// No C++ object with a destructor lives across libpng's longjmp.
bool WriteRows(PNGWriteState* state, int width, int height)
{
    state->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnWriteError, OnWriteWarning);
    if (!state->png)
        return false;
    state->info = png_create_info_struct(state->png);
    if (!state->info) {
        png_destroy_write_struct(&state->png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(state->png))) {
        png_destroy_write_struct(&state->png, &state->info);
        return false;
    }
    png_set_write_fn(state->png, state->bytes, AppendBytes, FlushNothing);
    png_set_IHDR(state->png, state->info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state->png, state->info);
    png_write_image(state->png, state->rows);
    png_write_end(state->png, nullptr);
    png_destroy_write_struct(&state->png, &state->info);
    return true;
}

} // namespace

std::string GfxScreenshotName(int n)
{
    std::string digits = std::to_string(n);
    // Padded to three digits, longer numbers kept whole: 7 gives shot_007.png, 1234 gives
    // shot_1234.png.
    if (digits.size() < MinimumDigits)
        digits.insert(0, MinimumDigits - digits.size(), '0');
    return "shot_" + digits + ".png";
}

std::string GfxFirstFreeScreenshotPath(const std::function<std::string(const std::string&)>& makePath,
                                       const std::function<bool(const std::string&)>& exists)
{
    for (int n = 0;; ++n) {
        std::string path = makePath(GfxScreenshotName(n));
        if (!exists(path))
            return path;
    }
}

std::vector<uint8_t> GfxReadFramebufferRGB(int width, int height)
{
    const size_t stride = static_cast<size_t>(width) * RGBBytes;
    std::vector<uint8_t> bottomUp(stride * height);
    // Alignment 1 keeps each row exactly width * 3 bytes, matching stride; GL returns rows
    // bottom-up, so row y is copied from row height - 1 - y (with height 4, row 0 comes from row
    // 3).
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + stride * y, bottomUp.data() + stride * (height - 1 - y), stride);
    return rows;
}

bool GfxWritePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Rejects empty sizes and a buffer shorter than width * height * 3 bytes before any row
    // pointer is made.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * RGBBytes)
        return false;
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgb.data()) + static_cast<size_t>(width) * RGBBytes * y;
    // Encoded in memory, then saved as every file the player keeps: a picture cut short by a full
    // disk or a kill never takes the name.
    std::vector<uint8_t> bytes;
    PNGWriteState state{};
    state.bytes = &bytes;
    state.rows = rows.data();
    if (!WriteRows(&state, width, height)) {
        GfxLogError("Can't write screenshot " + path);
        return false;
    }
    try {
        FS::SaveWholeFile(FS::ToPath(path), bytes.data(), bytes.size());
    } catch (const std::exception& error) {
        GfxLogError("Can't write screenshot " + path + ": " + ZAV::WithoutSourceLocations(error.what()));
        return false;
    }
    return true;
}
