/*
 * Names a video container by comparing the first bytes of a buffer with two fixed signatures.
 */
#include "ClipPlayer/ContainerFormat.h"

#include <cstring>

namespace clipplayer {

namespace {

constexpr std::uint8_t kOggStreamStart[] = {'O', 'g', 'g', 'S', 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
constexpr std::uint8_t kEbmlMark[] = {0x1A, 0x45, 0xDF, 0xA3};

} // namespace

std::string DetectVideoContainer(const std::uint8_t* data, std::size_t size)
{
    // A null pointer is treated as data too short to name.
    if (!data || size < kVideoSniffBytes)
        return {};
    if (std::memcmp(data, kOggStreamStart, sizeof(kOggStreamStart)) == 0)
        return "Theora";
    if (std::memcmp(data, kEbmlMark, sizeof(kEbmlMark)) == 0)
        return "WebM";
    return "Unknown";
}

} // namespace clipplayer
