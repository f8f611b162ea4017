#pragma once

namespace clipplayer {

// The pixel layout of decoded frames, 4 bytes a pixel, blue first. BGRA is for double-width
// alpha videos: the colour picture on the left, its alpha as luma on the right; the clip's
// frames are the left half with that alpha. BGRX is for plain videos (alpha 255).
enum class OutputMode {
    Bgra = 7,
    Bgrx = 8,
};

} // namespace clipplayer
