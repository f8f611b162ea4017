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
    // Noise of up to this much (in 0-255 steps) on every sample outside the bars' cores, new in
    // every frame: the bit rate of grainy film, which a coder cannot predict from frame to frame.
    int noise = 0;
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

// What damage or a careless tool leaves in the position of a clip's last page (its checksum made
// again, so only the packets tell that it is wrong).
enum class ELastPosition {
    BackToTheStart, // the position of frame 0
    AllZeros,       // every byte 0
    Backwards,      // the position of the clip's middle frame, behind the page before it
    One,            // the number 1: frame 0 of a stream that counts from 1
    TooSmall,       // the position of frame 2: three frames
    TooLarge,       // the position of frame 2^30 - 1: a count of 1,073,741,824
};
std::vector<std::uint8_t> WithLastPosition(const std::vector<std::uint8_t>& clip, int keyFrameInterval,
                                           ELastPosition position);

// The clip from `cutFrame` on, as a stream copy cuts it: the packets from the key frame before the
// cut (decoded only as references), `framesPerPage` frames on a page, positions counted from the
// cut, so that the frames before it carry negative positions. With several frames a page, as the
// copying tools write them, no page need end on the frame before the cut.
std::vector<std::uint8_t> CutByStreamCopy(const std::vector<std::uint8_t>& clip, int cutFrame,
                                          int framesPerPage = 1);

// Damage inside a frame's packet that leaves its page's checksum right (made again).
enum class EPacketDamage {
    Refused,       // the decoder refuses the packet: a key frame with its reserved bits set
    ReadsAsHeader, // the packet's first bit set, as a header packet's is
};
// The clip with the packet of frame `frame` (0 for the first frame packet) damaged.
std::vector<std::uint8_t> WithDamagedPacket(const std::vector<std::uint8_t>& clip, int frame,
                                            EPacketDamage damage);
// The frame packets of a clip.
int FramePacketCount(const std::vector<std::uint8_t>& clip);

// The clip with each damaged last position, every position 0, the packet of its last frame but
// one refused, and cut at `cutFrame` (a frame a page and two frames a page), each under a file name
// of its own ("last_all_zeros.ogv", ..., "cut.ogv", "cut_paged.ogv").
struct SNamedClip {
    std::string file;
    std::vector<std::uint8_t> bytes;
};
std::vector<SNamedClip> DamagedAndCutClips(const std::vector<std::uint8_t>& clip, int keyFrameInterval,
                                           int cutFrame);

// The small clips the tests share.
SClipSpec PlainClip(); // 100 x 60 in a 112 x 64 frame (a picture offset), 48 frames at 24 fps
SClipSpec AlphaClip(); // 64 x 48 colour beside 64 x 48 alpha, 24 frames at 24 fps
SClipSpec BenchClip(); // 1280 x 720, 150 frames at 30 fps, busy background
SClipSpec LongClip();  // 64 x 16, 120 s at 25 fps: the timer's precision over minutes of video
// 1366 x 768, 20 s at 25 fps, busy and noisy at high quality: about 22 Mbit/s
SClipSpec HighBitrateClip();

// The frame number that the bars of a picture show, read along row `row`; -1 when a bar is
// neither clearly bright nor clearly dark (no bar picture there). `pixels` are 4 bytes each,
// blue-green-red-alpha, rows `rowBytes` apart.
int ReadFrameBars(const std::uint8_t* pixels, int width, int rowBytes, int row);

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace MovieFixtures
