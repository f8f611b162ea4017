#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace clipplayer {

// Data this short is not named at all (an empty format name): it cannot hold a video.
constexpr std::size_t kVideoSniffBytes = 16;

// Names the container of video data from its first bytes: "Theora" for an Ogg page of version 0
// that begins a stream (with the first four bytes of its granule position zero), "WebM" for the
// EBML header mark, otherwise "Unknown"; "" when fewer than kVideoSniffBytes bytes are given.
// Every data source names its format by this one check.
std::string DetectVideoContainer(const std::uint8_t* data, std::size_t size);

} // namespace clipplayer
