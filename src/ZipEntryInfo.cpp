#include "src/ZipEntryInfo.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::size_t kExtraHeaderSize = 4;
// A record's extra field has a 16-bit length.
constexpr std::size_t kMaxExtraField = 0xFFFF;

struct SMethodName {
    uLong method;
    std::string_view name;
};

// The methods other ZIP tools offer that the engine does not unpack (Info-ZIP's -Z bzip2, 7-Zip's
// -mm, Python's zipfile), named as those tools name them.
constexpr std::array kMethodNames = {
    SMethodName{9, "Deflate64"},
    SMethodName{12, "bzip2"},
    SMethodName{14, "LZMA"},
};

uint64_t LittleEndian(const unsigned char* bytes, std::size_t count)
{
    uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = value << 8 | bytes[i - 1];
    }
    return value;
}

// The method as a player knows it, or by its number.
std::string ZipMethodName(uLong method)
{
    for (const SMethodName& known : kMethodNames) {
        if (known.method == method) {
            return std::string(known.name);
        }
    }
    return "method " + std::to_string(method);
}

} // namespace

void ApplyZip64Sizes(unz_file_info64& info, const unsigned char* extra, std::size_t extraSize)
{
    for (std::size_t at = 0; at + kExtraHeaderSize <= extraSize;) {
        const auto id = static_cast<unsigned>(LittleEndian(extra + at, 2));
        const std::size_t size = LittleEndian(extra + at + 2, 2);
        const unsigned char* data = extra + at + kExtraHeaderSize;
        at += kExtraHeaderSize + size;
        if (at > extraSize) {
            return;
        }
        if (id != kZip64ExtraId) {
            continue;
        }
        // The zip64 field holds, in this order, only the sizes whose directory field is the marker.
        std::size_t used = 0;
        for (ZPOS64_T* field : {&info.uncompressed_size, &info.compressed_size}) {
            if (*field == kZip64Marker && used + 8 <= size) {
                *field = LittleEndian(data + used, 8);
                used += 8;
            }
        }
        return;
    }
}

int GetCurrentZipEntryInfo(unzFile zip, unz_file_info64& info, char* name, uLong nameSize)
{
    // Left unset: minizip fills as much as the record's field holds, and only that is read.
    std::array<unsigned char, kMaxExtraField> extra;
    const int status = unzGetCurrentFileInfo64(zip, &info, name, nameSize, extra.data(), extra.size(), nullptr, 0);
    if (status == UNZ_OK) {
        ApplyZip64Sizes(info, extra.data(), std::min<std::size_t>(info.size_file_extra, extra.size()));
    }
    return status;
}

std::string ZipEntryRefusal(const unz_file_info64& info)
{
    if (info.compression_method != kZipStored && info.compression_method != kZipDeflated) {
        return "packed with " + ZipMethodName(info.compression_method) +
               ", a compression method the game can't unpack";
    }
    const uint64_t largest = std::max(info.uncompressed_size, info.compressed_size);
    if (largest > kMaxZipEntrySize) {
        return "too large: " + std::to_string(largest) + " bytes, and the game unpacks files of less than 4 GiB";
    }
    return {};
}

} // namespace ZAV
