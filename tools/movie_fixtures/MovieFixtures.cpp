/*
 * Builds Ogg Theora test clips in memory and derives damaged or cut variants from finished ones.
 * EncodeBarClip turns a clip spec into a format and a drawing callback. EncodeClip calls that
 * callback for each frame, copies the drawn picture into a 16-aligned frame, encodes it with
 * libtheora and pages the packets with libogg. RewriteFramePositions, WithLastPosition,
 * CutByStreamCopy and WithDamagedPacket parse a clip again, either through libogg or by walking
 * page headers directly, and recompute page checksums so that only positions or packets are wrong.
 * ReadFrameBars reads a frame number back from decoded pixels, using the same bar geometry and
 * brightness levels as DrawBars.
 */
#include "MovieFixtures.h"

#include <theora/theoradec.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace MovieFixtures {

namespace {

// EncodeClip gives every stream this serial, so the same spec yields the same bytes;
// CutByStreamCopy copies the serial of its input instead.
constexpr int kStreamSerial = 0x5A4156;
// Bar b shows bit b of the frame number, so the displayed number wraps every 256 frames.
constexpr int kBarCount = 8;
// Video-range luma of the bars: far from the threshold on either side after lossy coding.
constexpr std::uint8_t kDarkLuma = 40;
constexpr std::uint8_t kBrightLuma = 210;
// Alpha is carried as luma at the ends of video range: 16 for transparent, 235 for opaque.
constexpr std::uint8_t kTransparentLuma = 16;
constexpr std::uint8_t kOpaqueLuma = 235;
// 128 is the zero point of Cb and Cr, so these samples add no colour.
constexpr std::uint8_t kNeutralChroma = 128;
// Decoded brightness (0-255) splitting dark from bright bars, and the margin a reading needs.
constexpr int kBarThreshold = 128;
// With these values ReadFrameBars counts a bar as bright above 153 and as dark at 78 or below. A
// reading of 100 falls between and makes the whole read fail.
constexpr int kBarMargin = 50;
// An Ogg page header: its type flags at byte 5, its lacing values counted at byte 26 and following
// from byte 27.
constexpr std::size_t kHeaderTypeAt = 5;
// Set in the header-type byte when the page's first segment continues a packet begun on the
// previous page.
constexpr std::uint8_t kContinuedPage = 0x01;
constexpr std::size_t kSegmentCountAt = 26;
// Length of the fixed header; the lacing table follows it, and the body starts 27 + segment-count
// bytes into the page.
constexpr int kPageHeaderBytes = 27;

// Rounds up to a multiple of 16 by adding 15 and clearing the low four bits: 100 becomes 112, 60
// becomes 64, and 112 stays 112.
int RoundUp16(int value)
{
    return (value + 15) & ~15;
}

// The same noise for the same frame on every run.
class CNoise {
public:
    // The multiplier is odd, so the seed is non-zero unless frame + 1 is a multiple of 2^32. A
    // zero state would stay zero under the shifts in Add.
    CNoise(int amplitude, int frame)
        : amplitude_(amplitude), state_(0x9E3779B9u * static_cast<std::uint32_t>(frame + 1))
    {
    }
    // One xorshift step, then an offset in -amplitude..amplitude. With amplitude 12 the offset is
    // state % 25 - 12. An amplitude of 0 always gives offset 0, and the result is clamped to
    // 0..255.
    std::uint8_t Add(std::uint8_t value)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        const int offset = static_cast<int>(state_ % static_cast<std::uint32_t>(2 * amplitude_ + 1)) - amplitude_;
        return static_cast<std::uint8_t>(std::clamp(value + offset, 0, 255));
    }

private:
    int amplitude_;
    // Advanced by every Add, so the order of the calls decides which sample gets which offset.
    std::uint32_t state_;
};

// Fills the picture area (x0 .. x0 + width) of the luma plane with the bars of `frame`.
void DrawBars(SPicture& planes, int x0, int width, int height, int frame, bool busy, int noise)
{
    // One generator serves luma first and then the interleaved Cb/Cr samples, so the noise depends
    // only on the frame and the sizes.
    CNoise grain(noise, frame);
    for (int row = 0; row < height; ++row) {
        // planes.width is the row stride; x0 moves to the picture's columns, which is how
        // DrawAlpha's half and this one share a plane.
        std::uint8_t* line = planes.y.data() + row * planes.width + x0;
        for (int column = 0; column < width; ++column) {
            // Maps a column to its bar: with width 100, column 37 gives 37 * 8 / 100 = 2.
            const int bar = column * kBarCount / width;
            // Each bar keeps a quiet core; a busy background moves around it.
            const int barStart = bar * width / kBarCount;
            const int barEnd = (bar + 1) * width / kBarCount;
            const int barWidth = barEnd - barStart;
            const bool core = column >= barStart + barWidth / 4 && column < barEnd - barWidth / 4;
            // Frame 5 (binary 101) lights bars 0 and 2.
            const bool set = ((frame & 0xFF) >> bar) & 1;
            std::uint8_t luma = set ? kBrightLuma : kDarkLuma;
            // A moving gradient under moving blocks: motion, edges and smooth areas, at a
            // bit rate that real footage of this size has.
            if (busy && !core)
                luma = static_cast<std::uint8_t>(40 + (column + row + 3 * frame) % 120 +
                                                 ((((column + 2 * frame) >> 5) ^ ((row + frame) >> 5)) & 1) * 40);
            // Noise stays out of the cores, so ReadFrameBars, which samples only the middle
            // quarter of each bar, sees the drawn level.
            if (noise > 0 && !core)
                luma = grain.Add(luma);
            line[column] = luma;
        }
    }
    if (noise > 0) {
        // Chroma rows are half the luma stride; only the picture's columns x0/2 .. (x0 + width)/2
        // are touched.
        const int chromaWidth = planes.width / 2;
        for (int row = 0; row < height / 2; ++row)
            for (int column = x0 / 2; column < (x0 + width) / 2; ++column) {
                std::uint8_t& cb = planes.cb[static_cast<std::size_t>(row * chromaWidth + column)];
                std::uint8_t& cr = planes.cr[static_cast<std::size_t>(row * chromaWidth + column)];
                cb = grain.Add(cb);
                cr = grain.Add(cr);
            }
    }
    // Ramps that replace whatever chroma the loop above left, cores included; 96 + n % 64 keeps
    // values in 96..159.
    if (busy) {
        const int chromaWidth = planes.width / 2;
        for (int row = 0; row < height / 2; ++row)
            for (int column = x0 / 2; column < (x0 + width) / 2; ++column) {
                planes.cb[row * chromaWidth + column] = static_cast<std::uint8_t>(96 + (row + frame) % 64);
                planes.cr[row * chromaWidth + column] = static_cast<std::uint8_t>(96 + (column + 2 * frame) % 64);
            }
    }
}

// Rows above height/2 are transparent and the rest opaque: with height 48, rows 0..23 get 16. The
// chroma of this half stays neutral.
void DrawAlpha(SPicture& planes, int x0, int width, int height)
{
    for (int row = 0; row < height; ++row)
        std::memset(planes.y.data() + row * planes.width + x0, row < height / 2 ? kTransparentLuma : kOpaqueLuma,
                    static_cast<std::size_t>(width));
}

// A page's header and body back to back, as the page appears in a file.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

// 100 x 60 is not a multiple of 16, so the frame becomes 112 x 64 and the picture sits at offset
// (6, 2).
SClipSpec PlainClip()
{
    SClipSpec spec;
    spec.width = 100;
    spec.height = 60;
    return spec;
}

// Coded 128 wide: bars in columns 0..63, alpha in 64..127, with a key frame every 8 frames.
SClipSpec AlphaClip()
{
    SClipSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.frames = 24;
    spec.keyFrameInterval = 8;
    spec.alpha = true;
    return spec;
}

// 3000 frames; the bars wrap every 256 frames, so only the low byte of the frame number is shown.
SClipSpec LongClip()
{
    SClipSpec spec;
    spec.width = 64;
    spec.height = 16;
    spec.fps = 25;
    spec.frames = 120 * 25;
    spec.keyFrameInterval = 64;
    return spec;
}

SClipSpec HighBitrateClip()
{
    SClipSpec spec;
    spec.width = 1366;
    spec.height = 768;
    spec.fps = 25;
    spec.frames = 20 * 25;
    spec.keyFrameInterval = 64;
    spec.quality = 44;
    spec.busyBackground = true;
    spec.noise = 12;
    return spec;
}

SClipSpec BenchClip()
{
    SClipSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.fps = 30;
    spec.frames = 150;
    spec.keyFrameInterval = 64;
    spec.quality = 24;
    spec.busyBackground = true;
    return spec;
}

std::vector<std::uint8_t> EncodeBarClip(const SClipSpec& spec)
{
    SClipFormat format;
    // Alpha clips double the coded width, and the lambda below draws the alpha half starting at x
    // = spec.width.
    format.width = spec.alpha ? spec.width * 2 : spec.width;
    format.height = spec.height;
    format.fps = spec.fps;
    format.keyFrameInterval = spec.keyFrameInterval;
    format.quality = spec.quality;
    format.pagePerFrame = spec.pagePerFrame;
    // EncodeClip calls the drawer only within this call, so the referenced spec outlives every
    // use.
    return EncodeClip(format, spec.frames, [&spec](int frame, SPicture& picture) {
        DrawBars(picture, 0, spec.width, spec.height, frame, spec.busyBackground, spec.noise);
        if (spec.alpha)
            DrawAlpha(picture, spec.width, spec.width, spec.height);
    });
}

std::vector<std::uint8_t> EncodeClip(const SClipFormat& format, int frames, const PictureDrawer& draw)
{
    const int pictureWidth = format.width;
    th_info info;
    th_info_init(&info);
    // A frame larger than the picture puts the picture at an offset inside it, as real files do.
    info.frame_width = static_cast<ogg_uint32_t>(RoundUp16(pictureWidth));
    info.frame_height = static_cast<ogg_uint32_t>(RoundUp16(format.height));
    info.pic_width = static_cast<ogg_uint32_t>(pictureWidth);
    info.pic_height = static_cast<ogg_uint32_t>(format.height);
    // A centred offset made even: (112 - 100) / 2 = 6. A frame of 112 around a picture of 98 gives
    // 7, cleared to 6. Even offsets keep the halved chroma offsets exact.
    info.pic_x = format.pictureX >= 0 ? static_cast<ogg_uint32_t>(format.pictureX)
                                      : ((info.frame_width - info.pic_width) / 2) & ~1u;
    info.pic_y = format.pictureY >= 0 ? static_cast<ogg_uint32_t>(format.pictureY)
                                      : ((info.frame_height - info.pic_height) / 2) & ~1u;
    const int x0 = static_cast<int>(info.pic_x);
    const int y0 = static_cast<int>(info.pic_y);
    info.colorspace = TH_CS_UNSPECIFIED;
    // 4:2:0, so each chroma plane is half the luma size in both directions.
    info.pixel_fmt = TH_PF_420;
    info.fps_numerator = static_cast<ogg_uint32_t>(format.fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.quality = format.quality;
    // No bitrate target, so the encoder works from the quality value.
    info.target_bitrate = 0;
    // Interval 16 gives shift 4; WithLastPosition and the cut read positions with the same shift.
    info.keyframe_granule_shift = GranuleShift(format.keyFrameInterval);

    std::vector<std::uint8_t> out;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    // An encoder that can't be made yields an empty clip, which the fixture writer reports as a
    // failure.
    if (!encoder)
        return out;
    ogg_uint32_t keyFrameInterval = static_cast<ogg_uint32_t>(format.keyFrameInterval);
    // Passed by pointer and size, as the control call takes it.
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyFrameInterval, sizeof(keyFrameInterval));

    ogg_stream_state stream;
    ogg_stream_init(&stream, kStreamSerial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    ogg_page page;
    // The first header packet goes alone on the first page, as the format wants.
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) {
            while (ogg_stream_flush(&stream, &page))
                AppendPage(out, page);
            first = false;
        }
    }
    // Ends the header pages, so the first frame packet starts a new page.
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    // A frame-sized template of dark luma and neutral chroma; the area outside the picture stays
    // at these values in every frame.
    SPicture planes;
    planes.width = RoundUp16(pictureWidth);
    planes.height = RoundUp16(format.height);
    planes.y.assign(static_cast<std::size_t>(planes.width * planes.height), kDarkLuma);
    // A quarter of the luma size: 112 * 64 / 4 = 1792 bytes.
    planes.cb.assign(static_cast<std::size_t>(planes.width * planes.height / 4), kNeutralChroma);
    planes.cr.assign(planes.cb.size(), kNeutralChroma);
    for (int frame = 0; frame < frames; ++frame) {
        // A fresh copy of the template each frame; only the picture area is overwritten below.
        SPicture picture = planes;
        // Draw into a picture-sized view, then place it at the offset.
        SPicture view;
        view.width = pictureWidth;
        view.height = format.height;
        view.y.assign(static_cast<std::size_t>(pictureWidth * format.height), kDarkLuma);
        // Picture-sized chroma: 100 / 2 * (60 / 2) = 1500 bytes, which is why the picture width
        // must be even.
        view.cb.assign(static_cast<std::size_t>(pictureWidth / 2 * (format.height / 2)), kNeutralChroma);
        view.cr.assign(view.cb.size(), kNeutralChroma);
        draw(frame, view);
        for (int row = 0; row < format.height; ++row)
            std::memcpy(picture.y.data() + (y0 + row) * planes.width + x0, view.y.data() + row * pictureWidth,
                        static_cast<std::size_t>(pictureWidth));
        for (int row = 0; row < format.height / 2; ++row) {
            // Chroma is placed at half the luma offset: x0 = 6 puts it at column 3.
            const std::size_t at = static_cast<std::size_t>((y0 / 2 + row) * (planes.width / 2) + x0 / 2);
            std::memcpy(picture.cb.data() + at, view.cb.data() + row * (pictureWidth / 2),
                        static_cast<std::size_t>(pictureWidth / 2));
            std::memcpy(picture.cr.data() + at, view.cr.data() + row * (pictureWidth / 2),
                        static_cast<std::size_t>(pictureWidth / 2));
        }
        th_ycbcr_buffer buffer;
        // Each plane is given as width, height, stride and data, all at full frame size.
        buffer[0] = {planes.width, planes.height, planes.width, picture.y.data()};
        buffer[1] = {planes.width / 2, planes.height / 2, planes.width / 2, picture.cb.data()};
        buffer[2] = {planes.width / 2, planes.height / 2, planes.width / 2, picture.cr.data()};
        // If the encoder refuses a frame, encoding stops here; the pages made so far are still
        // flushed and returned.
        if (th_encode_ycbcr_in(encoder, buffer) != 0)
            break;
        // Telling the encoder on the last frame marks its final packet as the end of the stream.
        const bool last = frame == frames - 1;
        while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            // pagePerFrame flushes after every packet, so each page ends with its frame's
            // position; otherwise libogg fills pages to its own size.
            while (format.pagePerFrame ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
                AppendPage(out, page);
        }
    }
    while (ogg_stream_flush(&stream, &page))
        AppendPage(out, page);

    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    return out;
}

// The smallest shift with 2^shift >= interval: 16 gives 4, 17 gives 5, and an interval of 1 or
// less gives 0.
int GranuleShift(int keyFrameInterval)
{
    int shift = 0;
    while ((1 << shift) < keyFrameInterval)
        ++shift;
    return shift;
}

std::vector<std::uint8_t> RewriteFramePositions(const std::vector<std::uint8_t>& clip,
                                                const PositionRewriter& rewrite)
{
    std::vector<std::uint8_t> out;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole clip is handed to the sync layer at once, so pages come out in file order without
    // further reads.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(clip.size()));
    std::memcpy(buffer, clip.data(), clip.size());
    ogg_sync_wrote(&sync, static_cast<long>(clip.size()));
    ogg_page page;
    int index = 0;
    // Stops at the first result that is not a whole page, so bytes after the last whole page are
    // not copied.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // Header pages carry position 0.
        const std::int64_t position = ogg_page_granulepos(&page);
        // Header pages (0) and pages on which no packet ends (-1) are copied unchanged and take no
        // index.
        if (position > 0) {
            const std::int64_t written = rewrite(index++, position);
            // The position is written little-endian into header bytes 6..13.
            for (int byte = 0; byte < 8; ++byte)
                page.header[6 + byte] =
                    static_cast<unsigned char>(static_cast<std::uint64_t>(written) >> (8 * byte));
            // Recomputed after the edit, so the page still passes its checksum.
            ogg_page_checksum_set(&page);
        }
        AppendPage(out, page);
    }
    ogg_sync_clear(&sync);
    return out;
}

std::vector<std::uint8_t> WithLastPosition(const std::vector<std::uint8_t>& clip, int keyFrameInterval,
                                           ELastPosition position)
{
    const int shift = GranuleShift(keyFrameInterval);
    // The clips count their frames from 1: frame f as a key frame is (f + 1) << shift.
    const auto keyFrameAt = [shift](std::int64_t frame) { return (frame + 1) << shift; };
    // A first pass only counts the pages that carry positions; its output is discarded.
    int pages = 0;
    RewriteFramePositions(clip, [&pages](int, std::int64_t written) {
        ++pages;
        return written;
    });
    std::int64_t before = 0;
    return RewriteFramePositions(clip, [&](int page, std::int64_t written) -> std::int64_t {
        // Every positioned page except the last is kept, and before remembers the position of the
        // one preceding it.
        if (page < pages - 1) {
            before = written;
            return written;
        }
        switch (position) {
        case ELastPosition::BackToTheStart: return keyFrameAt(0);
        case ELastPosition::AllZeros: return 0;
        case ELastPosition::Backwards: {
            // Decodes before into a frame index from 0. With shift 4 and before = (33 << 4) + 14,
            // this is 33 + 14 - 1 = 46; half of that, 23, gives keyFrameAt(23) = 384.
            const std::int64_t frameBefore = (before >> shift) + (before & ((std::int64_t{1} << shift) - 1)) - 1;
            return keyFrameAt(frameBefore / 2);
        }
        case ELastPosition::One: return 1;
        // With shift 4 this is 3 << 4 = 48.
        case ELastPosition::TooSmall: return keyFrameAt(2);
        // The shifted value exceeds 32 bits (2^34 with shift 4), hence the 64-bit arithmetic.
        case ELastPosition::TooLarge: return keyFrameAt((std::int64_t{1} << 30) - 1);
        }
        // Reached only for values outside the listed enumerators.
        return written;
    });
}

std::vector<std::uint8_t> CutByStreamCopy(const std::vector<std::uint8_t>& clip, int cutFrame, int framesPerPage)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(clip.size()));
    std::memcpy(buffer, clip.data(), clip.size());
    ogg_sync_wrote(&sync, static_cast<long>(clip.size()));
    ogg_stream_state in;
    ogg_stream_state out;
    // The streams take the first page's serial; the flag ensures they are cleared only if they
    // were ever set up.
    bool streams = false;
    th_info info;
    th_info_init(&info);
    th_comment comment;
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    std::vector<std::uint8_t> cut;
    // Each frame's packet with its key frame, from the key frame before the cut on.
    struct SFrame {
        std::vector<unsigned char> bytes;
        int frame = 0;
        int keyFrame = 0;
    };
    std::vector<SFrame> kept;
    int headers = 0;
    int frame = 0;
    int keyFrame = 0;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!streams) {
            ogg_stream_init(&in, ogg_page_serialno(&page));
            ogg_stream_init(&out, ogg_page_serialno(&page));
            streams = true;
        }
        ogg_stream_pagein(&in, &page);
        while (ogg_stream_packetout(&in, &packet) == 1) {
            // The first three packets are headers. Decoding them fills info, whose granule shift
            // the positions below need, and each header is flushed onto a page of its own.
            if (headers < 3) {
                th_decode_headerin(&info, &comment, &setup, &packet);
                ogg_stream_packetin(&out, &packet);
                // The first header alone on the first page, the others on pages of their own.
                while (ogg_stream_flush(&out, &page))
                    AppendPage(cut, page);
                ++headers;
                continue;
            }
            // Only a key frame at or before the cut restarts the kept list. With interval 16 and
            // cut 25, frames 0 and 16 restart it and frame 32 does not, so the output begins at
            // frame 16.
            if (th_packet_iskeyframe(&packet) == 1) {
                keyFrame = frame;
                if (frame <= cutFrame)
                    kept.clear();
            }
            // The bytes are copied because packet points into the input stream's buffer.
            kept.push_back(
                {std::vector<unsigned char>(packet.packet, packet.packet + packet.bytes), frame, keyFrame});
            ++frame;
        }
    }
    const int shift = info.keyframe_granule_shift;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const SFrame& entry = kept[i];
        ogg_packet copy{};
        copy.packet = const_cast<unsigned char*>(entry.bytes.data());
        copy.bytes = static_cast<long>(entry.bytes.size());
        copy.e_o_s = i + 1 == kept.size() ? 1 : 0;
        // Frames counted from 1 at the cut: the frames before it, and their key frame, below 1.
        copy.granulepos =
            (static_cast<std::int64_t>(entry.keyFrame - cutFrame + 1) << shift) + (entry.frame - entry.keyFrame);
        // Packet numbers continue after the headers' 0, 1 and 2.
        copy.packetno = static_cast<ogg_int64_t>(3 + i);
        ogg_stream_packetin(&out, &copy);
        // Flushes after every framesPerPage-th packet and after the last one; values below 1 count
        // as 1. With 2, packets 0 and 1 share a page.
        if ((i + 1) % static_cast<std::size_t>(std::max(framesPerPage, 1)) != 0 && !copy.e_o_s)
            continue;
        while (ogg_stream_flush(&out, &page))
            AppendPage(cut, page);
    }
    if (streams) {
        ogg_stream_clear(&in);
        ogg_stream_clear(&out);
    }
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    return cut;
}

namespace {

// Calls `visit` with the index of each frame packet (from 0) that begins in the clip and the
// offset of its first byte in the clip; pages of one stream, its first three packets the headers.
void ForEachFramePacket(const std::vector<std::uint8_t>& clip,
                        const std::function<void(int frame, std::size_t at)>& visit)
{
    constexpr int kHeaderPackets = 3;
    int packet = 0;
    std::size_t at = 0;
    // Pages are assumed to follow each other directly: no capture pattern or checksum is checked,
    // and the next page starts where this body ends.
    while (at + kPageHeaderBytes <= clip.size()) {
        const int segments = clip[at + kSegmentCountAt];
        const std::size_t body = at + kPageHeaderBytes + static_cast<std::size_t>(segments);
        std::size_t offset = body;
        // A packet begins at a page's first segment unless the page goes on with one, and after
        // every segment shorter than 255 bytes.
        bool begins = (clip[at + kHeaderTypeAt] & kContinuedPage) == 0;
        for (int segment = 0; segment < segments; ++segment) {
            const int lacing = clip[at + kPageHeaderBytes + static_cast<std::size_t>(segment)];
            // A zero-length packet is counted in packet but not visited, so its frame index is
            // never reported.
            if (begins && packet >= kHeaderPackets && lacing > 0)
                visit(packet - kHeaderPackets, offset);
            offset += static_cast<std::size_t>(lacing);
            begins = lacing < 255;
            if (begins)
                ++packet;
        }
        at = offset;
    }
}

} // namespace

std::vector<std::uint8_t> WithDamagedPacket(const std::vector<std::uint8_t>& clip, int frame, EPacketDamage damage)
{
    std::vector<std::uint8_t> out = clip;
    ForEachFramePacket(clip, [&](int packet, std::size_t at) {
        // Only the chosen frame, and only when its packet has a second byte in the clip.
        if (packet != frame || at + 1 >= out.size())
            return;
        if (damage == EPacketDamage::ReadsAsHeader) {
            // A set first bit is what marks a header packet.
            out[at] |= 0x80;
        } else {
            // A data packet of a key frame (two bits 0), then one quality index and the three
            // bits that a key frame must leave 0, all set.
            out[at] &= 0x3F;
            // For example, 0x85 becomes 0x75: top bit 0, next three bits 1, low four bits kept.
            out[at + 1] = static_cast<std::uint8_t>((out[at + 1] & 0x0F) | 0x70);
        }
    });
    // Every page's checksum made again; only the damaged one's changes.
    std::size_t at = 0;
    while (at + kPageHeaderBytes <= out.size()) {
        const int segments = out[at + kSegmentCountAt];
        // body_len starts at 0 here and is summed from the lacing table; setting the checksum
        // writes into out, because header points into it.
        ogg_page page{};
        page.header = out.data() + at;
        page.header_len = kPageHeaderBytes + segments;
        page.body = page.header + page.header_len;
        for (int segment = 0; segment < segments; ++segment)
            page.body_len += out[at + kPageHeaderBytes + static_cast<std::size_t>(segment)];
        ogg_page_checksum_set(&page);
        at += static_cast<std::size_t>(page.header_len + page.body_len);
    }
    return out;
}

// The last visited index plus one; 0 when the clip has no frame packets.
int FramePacketCount(const std::vector<std::uint8_t>& clip)
{
    int frames = 0;
    ForEachFramePacket(clip, [&frames](int frame, std::size_t) { frames = frame + 1; });
    return frames;
}

std::vector<SNamedClip> DamagedAndCutClips(const std::vector<std::uint8_t>& clip, int keyFrameInterval,
                                           int cutFrame)
{
    const struct {
        const char* file;
        ELastPosition position;
    } lastPositions[] = {
        {"last_back_to_start.ogv", ELastPosition::BackToTheStart}, {"last_all_zeros.ogv", ELastPosition::AllZeros},
        {"last_backwards.ogv", ELastPosition::Backwards},          {"last_one.ogv", ELastPosition::One},
        {"last_too_small.ogv", ELastPosition::TooSmall},           {"last_too_large.ogv", ELastPosition::TooLarge},
    };
    std::vector<SNamedClip> clips;
    for (const auto& last : lastPositions)
        clips.push_back({last.file, WithLastPosition(clip, keyFrameInterval, last.position)});
    // Every positive position becomes 0; header pages keep theirs.
    clips.push_back({"all_zeros.ogv", RewriteFramePositions(clip, [](int, std::int64_t) { return 0; })});
    // FramePacketCount - 2 is the last frame packet but one.
    clips.push_back(
        {"refused_packet.ogv", WithDamagedPacket(clip, FramePacketCount(clip) - 2, EPacketDamage::Refused)});
    clips.push_back({"cut.ogv", CutByStreamCopy(clip, cutFrame)});
    clips.push_back({"cut_paged.ogv", CutByStreamCopy(clip, cutFrame, 2)});
    return clips;
}

int ReadFrameBars(const std::uint8_t* pixels, int width, int rowBytes, int row)
{
    const std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(row) * rowBytes;
    int value = 0;
    for (int bar = 0; bar < kBarCount; ++bar) {
        // The middle half of the bar, away from its edges where coding smears.
        const int start = bar * width / kBarCount;
        const int end = (bar + 1) * width / kBarCount;
        const int from = start + (end - start) * 3 / 8;
        const int to = end - (end - start) * 3 / 8;
        int sum = 0;
        int count = 0;
        for (int x = from; x < to; ++x) {
            // Four bytes a pixel; the three colour bytes are averaged and the fourth is ignored.
            const std::uint8_t* p = line + x * 4;
            sum += (p[0] + p[1] + p[2]) / 3;
            ++count;
        }
        // A bar narrower than one column (width under 8) has no samples and reads as dark.
        const int brightness = count ? sum / count : 0;
        // Bright means above 153 or at least 205. Anything above 78 that is not bright fails the
        // read: a drawn 210 decoded as 200 sets the bit, while 100 returns -1.
        if (brightness > kBarThreshold + kBarMargin / 2 || brightness >= 255 - kBarMargin)
            value |= 1 << bar;
        else if (brightness > kBarThreshold - kBarMargin)
            return -1;
    }
    return value;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Returns true only if every byte was written and the close succeeded; the file is closed even
    // after a short write.
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

} // namespace MovieFixtures
