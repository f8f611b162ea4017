#pragma once

#include <cstdint>
#include <vector>

// Pictures the benchmarks make for themselves.
namespace BenchPictures {

// An RGBA PNG of 8-bit samples (red, green, blue, alpha), rows top first; empty when libpng
// gives up.
std::vector<uint8_t> EncodeRgbaPng(int width, int height, const std::vector<uint8_t>& rgba);

} // namespace BenchPictures
