#pragma once

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: a scratch folder for parsers that read files, and ways to cut
// one input into the several pieces a target needs.
namespace ZAV::Fuzz {

// A folder of this process alone, made on first use and removed when the process ends.
const boost::filesystem::path& ScratchFolder();

// Writes the bytes to a file of that name in the scratch folder and returns its path.
boost::filesystem::path WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

// An input that starts with the line "//grow <bytes>" stands for a file of that many bytes (at
// most kLargestGrownFile): the rest of the input followed by blanks. Seeds of a few bytes so reach
// the readers' size limits, which lie far beyond the lengths the fuzzer tries; any other input is
// written as it is.
constexpr std::string_view kGrowMarker = "//grow ";
constexpr uint64_t kLargestGrownFile = uint64_t{16} << 20;
boost::filesystem::path WriteScratchFileGrown(const std::string& name, const uint8_t* data, size_t size);

// The input cut at every occurrence of the separator (the separator itself dropped).
std::vector<std::string_view> SplitInput(const uint8_t* data, size_t size, std::string_view separator);

// Texts with the characters text drawing treats apart: line ends, spaces, CJK, invalid bytes.
const std::vector<std::string>& SampleTexts();

// Image decoders refuse larger pictures, so the fuzzer's memory limit is not spent on valid
// but huge images.
constexpr int kImageSideLimit = 2048;
void LimitImageSides();

} // namespace ZAV::Fuzz
