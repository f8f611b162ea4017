#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encoded images made by the tests themselves, through the same libraries the engine decodes
// with.
namespace ImageFixtures {

using Bytes = std::vector<uint8_t>;

struct PngSpec {
    int width = 1;
    int height = 1;
    int colourType = 6; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    // Samples exactly as stored: rows of width x channels samples, 16-bit samples big-endian.
    Bytes samples;
    Bytes palette;      // RGB triples for colour type 3
    Bytes transparency; // tRNS: alpha per palette entry (type 3) or 16-bit key values (types 0, 2)
    bool interlaced = false;
};
Bytes EncodePNG(const PngSpec& spec);

// Quality 100, no chroma subsampling; samples hold width x height x components bytes (RGB,
// grey, or CMYK which libjpeg marks as Adobe's inverted convention).
Bytes EncodeJPEG(int width, int height, const Bytes& samples, int components = 3);

// An RGBA PNG of 32-bit ARGB pixels, rows top first.
Bytes EncodeArgbPNG(int width, int height, const std::vector<uint32_t>& argb);
// The bytes as a string, as CTempFolder::Write and the pack writer take them.
std::string AsString(const Bytes& bytes);

Bytes EncodeWebPLossless(int width, int height, const Bytes& rgba);
// Lossy at the given quality (0 to 100).
Bytes EncodeWebPLossy(int width, int height, const Bytes& rgba, float quality);

// Damaged or forged files whose header declares a picture far larger than the file holds.
// A lossy WebP of 34 bytes: a valid key-frame header and 4 bytes of partition data.
Bytes ForgedWebP(int width, int height);
// A valid 1 x 1 RGBA PNG whose header (with a matching CRC) declares the given size instead.
Bytes ForgedPNG(uint32_t width, uint32_t height);

} // namespace ImageFixtures
