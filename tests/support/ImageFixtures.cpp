/*
 * Builds encoded images in memory for decoder tests: PNG through libpng writing into a byte
 * vector, JPEG through libjpeg's memory destination, and WebP through libwebp's one-call encoders.
 * Every encoder copies the library's output into a Bytes value and frees the library buffer. The
 * forged files either start from a real PNG and patch its header, recomputing the chunk CRC so it
 * still checks out, or build a tiny RIFF container by hand whose frame header declares a large
 * picture.
 */
#include "support/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace ImageFixtures {

namespace {

// libpng's write callback: the io pointer is the Bytes vector given to png_set_write_fn, so each
// block libpng emits is appended in order.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Output is already in memory, so there is nothing to flush.
void NoFlush(png_structp)
{
}

} // namespace

Bytes EncodePNG(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the structs are freed and the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG could not be written");
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        std::vector<png_color> colours;
        // Only whole triples count: a palette of 7 bytes gives two colours, and the last byte is
        // ignored.
        for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
            colours.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!spec.transparency.empty()) {
        if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
        } else {
            // Outside palette images, tRNS holds 16-bit big-endian keys: bytes 0x01, 0x02 make
            // 0x0102. Grey reads bytes 0-1; RGB reads 0-1, 2-3 and 4-5.
            auto word = [&](size_t i) {
                return static_cast<png_uint_16>(spec.transparency[i] << 8 | spec.transparency[i + 1]);
            };
            png_color_16 key{};
            if (spec.colourType == PNG_COLOR_TYPE_GRAY) {
                key.gray = word(0);
            } else {
                key.red = word(0);
                key.green = word(2);
                key.blue = word(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    png_write_info(png, info);
    // The samples are copied, then padded with zeros or cut to exactly rowBytes per row. The
    // default 1 x 1 RGBA at depth 8 needs 4 bytes.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(spec.height);
    Bytes samples = spec.samples;
    samples.resize(rowBytes * spec.height);
    for (int y = 0; y < spec.height; ++y)
        rows[y] = samples.data() + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeJPEG(int width, int height, const Bytes& samples, int components)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    // The component count picks the input colour space: 1 is grey, 4 is CMYK, and any other count
    // is RGB.
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    // Sampling is set after jpeg_set_defaults, which would overwrite it; 1 x 1 on every component
    // means no chroma subsampling.
    for (int i = 0; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c, TRUE);
    // Each row is read straight from samples at width x components bytes, so samples must hold
    // height such rows.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data()) + static_cast<size_t>(c.next_scanline) * width * components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated the buffer, and it is released with free once copied.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes EncodeWebPLossless(int width, int height, const Bytes& rgba)
{
    uint8_t* encoded = nullptr;
    // The stride is width x 4, so rgba is read as tightly packed RGBA rows; a size of 0 means the
    // encoder failed.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &encoded);
    if (size == 0)
        throw std::runtime_error("fixture WebP could not be written");
    Bytes out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

Bytes EncodeWebPLossy(int width, int height, const Bytes& rgba, float quality)
{
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, quality, &encoded);
    if (size == 0)
        throw std::runtime_error("fixture WebP could not be written");
    Bytes out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

namespace {

// Appends the value least significant byte first, as RIFF sizes are stored.
void PutLittle32(Bytes& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Overwrites four existing bytes starting at `at`, most significant first, as PNG stores integers.
void PutBig32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Bitwise CRC-32 as PNG chunks carry it: 0 - (crc & 1) is all ones only when the low bit is set,
// so the polynomial is mixed in only then.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

Bytes ForgedWebP(int width, int height)
{
    // The RIFF size covers "WEBP" (4 bytes), the chunk header (8) and the frame (14), which is 26,
    // so the whole file is 8 + 26 = 34 bytes.
    constexpr uint32_t PartitionBytes = 4;
    constexpr uint32_t FrameBytes = 10 + PartitionBytes;
    Bytes file = {'R', 'I', 'F', 'F'};
    PutLittle32(file, 4 + 8 + FrameBytes);
    file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', ' '});
    PutLittle32(file, FrameBytes);
    // Key frame, version 0, shown, then the first partition's size.
    const uint32_t tag = (1u << 4) | (PartitionBytes << 5);
    // Only the low 14 bits of each size are kept: 1000 (0x03E8) is stored as 0xE8, 0x03, while
    // 20000 would read back as 3616.
    file.insert(file.end(),
                {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(tag >> 16), 0x9D,
                 0x01, 0x2A, static_cast<uint8_t>(width), static_cast<uint8_t>((width >> 8) & 0x3F),
                 static_cast<uint8_t>(height), static_cast<uint8_t>((height >> 8) & 0x3F)});
    // The partition is four zero bytes, far too few for the declared picture.
    file.resize(file.size() + PartitionBytes, 0);
    return file;
}

Bytes ForgedPNG(uint32_t width, uint32_t height)
{
    PngSpec spec;
    // The default spec is 1 x 1 RGBA at depth 8, so four samples fill its one row.
    spec.samples = {0, 0, 0, 0};
    Bytes file = EncodePNG(spec);
    // Signature, IHDR's length and type, then its data: width, height, ...; its CRC after.
    constexpr size_t TypeAt = 8 + 4;
    constexpr size_t DataBytes = 13;
    PutBig32(file, TypeAt + 4, width);
    PutBig32(file, TypeAt + 8, height);
    PutBig32(file, TypeAt + 4 + DataBytes, Crc32(file.data() + TypeAt, 4 + DataBytes));
    return file;
}

Bytes EncodeArgbPNG(int width, int height, const std::vector<uint32_t>& argb)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // ARGB 0x80FF0000 becomes the samples FF 00 00 80: red, green and blue first, alpha last.
    for (uint32_t pixel : argb) {
        spec.samples.push_back(static_cast<uint8_t>(pixel >> 16));
        spec.samples.push_back(static_cast<uint8_t>(pixel >> 8));
        spec.samples.push_back(static_cast<uint8_t>(pixel));
        spec.samples.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    return EncodePNG(spec);
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace ImageFixtures
