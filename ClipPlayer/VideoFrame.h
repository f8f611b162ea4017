#pragma once

#include <cstdint>
#include <memory>

namespace clipplayer {

// One decoded picture in the clip's output format, 4 bytes a pixel, rows `stride` pixels apart.
// The buffer is not cleared when made: a frame is shown only once its whole buffer is converted,
// and leaving it untouched lets the decoding worker, not the caller of open(), fault its pages in.
struct VideoFrame {
    std::unique_ptr<std::uint8_t[]> buffer;
    int frameNumber = 0;
    // How many times the clip had restarted from its beginning when this frame was decoded.
    int iteration = 0;
    const std::uint8_t* getBuffer() const { return buffer.get(); }
};

} // namespace clipplayer
