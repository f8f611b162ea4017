#pragma once

#include <cstdint>
#include <vector>

namespace clipplayer {

// One decoded picture in the clip's output format, 4 bytes a pixel, rows `stride` pixels apart.
struct VideoFrame {
    std::vector<std::uint8_t> buffer;
    int frameNumber = 0;
    // How many times the clip had restarted from its beginning when this frame was decoded.
    int iteration = 0;
    const std::uint8_t* getBuffer() const { return buffer.data(); }
};

} // namespace clipplayer
