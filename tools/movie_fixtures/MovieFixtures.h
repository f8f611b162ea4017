#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MovieFixtures {

// A clip whose every frame shows its number (0-255, wrapping) as eight vertical bars across the
// picture, the lowest bit on the left: a bright bar is a set bit. The bars are wide and far apart
// in brightness, so they survive lossy coding at any size the tests use.
struct SClipSpec {
    int width = 96; // the visible picture (of one half for alpha clips)
    int height = 64;
    int fps = 24;
    int frames = 48;
    // Frames from one key frame to the next: seeking decodes from the key frame before the target.
    int keyFrameInterval = 16;
    int quality = 40; // 0-63
    // Double width: the right half carries the alpha picture as luma, transparent in its top
    // half and opaque in its bottom half.
    bool alpha = false;
    // A moving pattern behind the bars, so a large clip costs what real video costs to decode.
    bool busyBackground = false;
    // Every frame on a page of its own, each page with its frame's position.
    bool pagePerFrame = false;
};

// The Ogg Theora file of the clip; the same bytes on every run.
std::vector<std::uint8_t> EncodeBarClip(const SClipSpec& spec);

// One 4:2:0 picture in video range: luma rows `width` apart, chroma planes at half the size.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y, cb, cr;
};

// How a clip is coded: its picture size (even; an alpha clip's colour and alpha halves side by
// side), frame rate, key frame spacing and quality (0-63).
struct SClipFormat {
    int width = 96;
    int height = 64;
    int fps = 24;
    int keyFrameInterval = 16;
    int quality = 40;
    // The picture's place in the frame; -1 centres it at an even offset.
    int pictureX = -1;
    int pictureY = -1;
    bool pagePerFrame = false;
};

// Encodes `frames` pictures that `draw` paints (on a picture cleared to dark grey each frame)
// into an Ogg Theora file, the picture placed at an offset inside a frame of whole 16-pixel
// blocks as real files do; the same bytes for the same pictures on every run.
using PictureDrawer = std::function<void(int frame, SPicture& picture)>;
std::vector<std::uint8_t> EncodeClip(const SClipFormat& format, int frames, const PictureDrawer& draw);

// The clip with the positions of its pages rewritten, as a cut from a longer clip or damage
// leaves them: `rewrite` gets the index of each page that carries a frame position (0 for the
// first) and its position, and gives the position to write. Checksums are made again.
using PositionRewriter = std::function<std::int64_t(int page, std::int64_t position)>;
std::vector<std::uint8_t> RewriteFramePositions(const std::vector<std::uint8_t>& clip,
                                                const PositionRewriter& rewrite);
// The granule shift of a clip coded with this key frame spacing: a position holds the last key
// frame's number shifted left by it, plus the frames since.
int GranuleShift(int keyFrameInterval);

// The small clips the tests share.
SClipSpec PlainClip(); // 100 x 60 in a 112 x 64 frame (a picture offset), 48 frames at 24 fps
SClipSpec AlphaClip(); // 64 x 48 colour beside 64 x 48 alpha, 24 frames at 24 fps
SClipSpec BenchClip(); // 1280 x 720, 150 frames at 30 fps, busy background

// The frame number that the bars of a picture show, read along row `row`; -1 when a bar is
// neither clearly bright nor clearly dark (no bar picture there). `pixels` are 4 bytes each,
// blue-green-red-alpha, rows `rowBytes` apart.
int ReadFrameBars(const std::uint8_t* pixels, int width, int rowBytes, int row);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace MovieFixtures
