#include "ClipPlayer/TheoraDecoder.h"

#include "ClipPlayer/DataSource.h"

#include <algorithm>

namespace clipplayer {

namespace {

// Larger pictures than this are refused before anything is allocated for them.
constexpr int kMaxDimension = 8192;
constexpr std::int64_t kMaxPixels = 4096LL * 4096LL;
constexpr double kMaxFps = 1000.0;
constexpr int kHeaderCount = 3;
// The last page is looked for in this much of the file's end first, then twice as much, ...
constexpr std::int64_t kTailScanBytes = 64 * 1024;
// Below this many bytes the bisection hands over to a plain walk.
constexpr std::int64_t kLinearScanBytes = 64 * 1024;
constexpr int kFragmentRows = 8;
// From this stream version (3.2.1) on, positions number the first frame 1.
constexpr int kFirstFrameOneVersion = 0x030201;
// The positions at the stream's start looked at for two that agree.
constexpr int kHeadPositions = 16;
// "No packet ends on this page"; every other value, negative ones included, is a position.
constexpr std::int64_t kNoPosition = -1;
// Frames far beyond any clip: a damaged position is bounded to this, so that frame arithmetic
// cannot overflow.
constexpr std::int64_t kFrameBound = std::int64_t{1} << 30;
// Byte 26 of a page header counts its lacing values, which follow from byte 27.
constexpr int kSegmentCountAt = 26;
constexpr int kLacingAt = 27;
constexpr unsigned char kContinuedLacing = 255;

bool IsHeaderPacket(const ogg_packet& packet)
{
    return packet.bytes > 0 && (packet.packet[0] & 0x80) != 0;
}

// The packets that end on a page: each lacing value below 255 ends one.
int PacketsEndedOn(const ogg_page& page)
{
    const int segments = page.header[kSegmentCountAt];
    int ended = 0;
    for (int i = 0; i < segments; ++i)
        if (page.header[kLacingAt + i] != kContinuedLacing)
            ++ended;
    return ended;
}

} // namespace

TheoraDecoder::TheoraDecoder(DataSource& source) : source_(source), reader_(source)
{
}

TheoraDecoder::~TheoraDecoder()
{
    if (decoder_)
        th_decode_free(decoder_);
    if (streamReady_)
        ogg_stream_clear(&stream_);
}

bool TheoraDecoder::open(std::string& error)
{
    th_info info;
    th_info_init(&info);
    th_setup_info* setup = nullptr;
    const bool headers = readHeaders(info, setup, error);
    bool ok = headers;
    if (ok) {
        const std::int64_t pixels = static_cast<std::int64_t>(info.frame_width) * info.frame_height;
        if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > kMaxDimension ||
            info.frame_height > kMaxDimension || pixels > kMaxPixels) {
            error = "unsupported frame size";
            ok = false;
        } else if (info.pic_width == 0 || info.pic_height == 0 || info.pic_x + info.pic_width > info.frame_width ||
                   info.pic_y + info.pic_height > info.frame_height) {
            error = "picture outside the frame";
            ok = false;
        } else if (info.fps_numerator == 0 || info.fps_denominator == 0 ||
                   static_cast<double>(info.fps_numerator) / info.fps_denominator > kMaxFps) {
            error = "bad frame rate";
            ok = false;
        } else if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444) {
            error = "unsupported pixel format";
            ok = false;
        }
    }
    if (ok) {
        decoder_ = th_decode_alloc(&info, setup);
        if (!decoder_) {
            error = "the decoder refuses the stream's set-up";
            ok = false;
        } else {
            th_stripe_callback callback{this, &TheoraDecoder::onStripe};
            th_decode_ctl(decoder_, TH_DECCTL_SET_STRIPE_CB, &callback, sizeof(callback));
        }
    }
    if (ok) {
        info_.frameWidth = static_cast<int>(info.frame_width);
        info_.frameHeight = static_cast<int>(info.frame_height);
        info_.pictureX = static_cast<int>(info.pic_x);
        info_.pictureY = static_cast<int>(info.pic_y);
        info_.pictureWidth = static_cast<int>(info.pic_width);
        info_.pictureHeight = static_cast<int>(info.pic_height);
        info_.fps = static_cast<double>(info.fps_numerator) / info.fps_denominator;
        info_.pixelFormat = info.pixel_fmt;
        granuleShift_ = info.keyframe_granule_shift;
        const int version = info.version_major << 16 | info.version_minor << 8 | info.version_subminor;
        granuleFrameBias_ = version >= kFirstFrameOneVersion ? 1 : 0;
        info_.frameCount = measureFrameCount();
        if (info_.frameCount <= 0) {
            error = "no frames";
            ok = false;
        }
    }
    th_setup_free(setup);
    th_info_clear(&info);
    if (ok)
        restart();
    return ok;
}

bool TheoraDecoder::readHeaders(th_info& info, th_setup_info*& setup, std::string& error)
{
    th_comment comment;
    th_comment_init(&comment);
    reader_.seek(0);
    int headers = 0;
    ogg_page page;
    std::int64_t offset = 0;
    while (headers < kHeaderCount && reader_.nextPage(page, offset)) {
        if (!streamReady_) {
            // Only the first page of a stream can begin the Theora stream.
            if (!ogg_page_bos(&page))
                continue;
            ogg_stream_state candidate;
            ogg_stream_init(&candidate, ogg_page_serialno(&page));
            ogg_packet packet;
            if (ogg_stream_pagein(&candidate, &page) == 0 && ogg_stream_packetout(&candidate, &packet) == 1 &&
                th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                stream_ = candidate;
                streamReady_ = true;
                serial_ = ogg_page_serialno(&page);
                headers = 1;
            } else {
                ogg_stream_clear(&candidate);
            }
            continue;
        }
        if (ogg_page_serialno(&page) != serial_ || ogg_stream_pagein(&stream_, &page) != 0)
            continue;
        ogg_packet packet;
        int result = 0;
        while (headers < kHeaderCount && (result = ogg_stream_packetout(&stream_, &packet)) != 0) {
            if (result < 0)
                continue; // a gap in the stream
            const int header = th_decode_headerin(&info, &comment, &setup, &packet);
            if (header <= 0) {
                error = header == 0 ? "headers incomplete" : "damaged headers";
                th_comment_clear(&comment);
                return false;
            }
            ++headers;
        }
        if (headers == kHeaderCount) {
            lastHeaderPage_ = offset;
            // Frames should begin on a page of their own; any that end on the headers' page count.
            while ((result = ogg_stream_packetout(&stream_, &packet)) != 0)
                if (result > 0)
                    ++framesOnLastHeaderPage_;
        }
    }
    th_comment_clear(&comment);
    if (headers < kHeaderCount) {
        error = streamReady_ ? "headers incomplete" : "no Theora stream";
        return false;
    }
    return true;
}

int TheoraDecoder::framePacketsEndedOn(const ogg_page& page, std::int64_t offset) const
{
    if (offset < lastHeaderPage_)
        return 0;
    if (offset == lastHeaderPage_)
        return framesOnLastHeaderPage_;
    return PacketsEndedOn(page);
}

std::int64_t TheoraDecoder::framePositionOf(const ogg_page& page, std::int64_t offset) const
{
    return framePacketsEndedOn(page, offset) > 0 ? ogg_page_granulepos(&page) : kNoPosition;
}

int TheoraDecoder::granuleFrame(std::int64_t granule) const
{
    // The key frame's number above the shift, the frames since it below; the arithmetic shift
    // keeps a negative key frame negative.
    const std::int64_t keyFrame = granule >> granuleShift_;
    const std::int64_t since = granule - keyFrame * (std::int64_t{1} << granuleShift_);
    const std::int64_t frame = std::clamp(keyFrame, -kFrameBound, kFrameBound) + std::min(since, kFrameBound);
    return static_cast<int>(std::clamp(frame - granuleFrameBias_, -kFrameBound, kFrameBound));
}

int TheoraDecoder::positionOf(std::int64_t granule) const
{
    return granuleFrame(granule) - origin_;
}

int TheoraDecoder::keyFrameOf(std::int64_t granule) const
{
    // The key frame's own granule: the upper part with no frames counted after it.
    return positionOf((granule >> granuleShift_) << granuleShift_);
}

bool TheoraDecoder::nextStreamPage(ogg_page& page, std::int64_t& offset)
{
    while (reader_.nextPage(page, offset))
        if (ogg_page_serialno(&page) == serial_)
            return true;
    return false;
}

int TheoraDecoder::measureFrameCount()
{
    firstFrame_ = measureFirstFrame();
    const std::optional<int> confirmed = measureLastFrame();
    // No position at the end agrees with the packets: the frames are what the stream holds.
    int lastFrame = confirmed ? *confirmed : static_cast<int>(firstFrame_ + countFramePackets() - 1);
    // A first position after the last one is damage: the positions count from 0 then.
    if (firstFrame_ > lastFrame)
        firstFrame_ = 0;
    // So are positions that leave no frame after the start: the frames are the packets then.
    if (lastFrame < 0) {
        firstFrame_ = 0;
        lastFrame = static_cast<int>(countFramePackets() - 1);
    }
    origin_ = std::max(firstFrame_, 0);
    startFrame_ = firstFrame_ - origin_;
    return lastFrame - origin_ + 1;
}

// The position of the stream's first frame: from the first position that the next one confirms
// (the frames between the two are the packets between them), less the frames before it. When none
// is confirmed soon, the first position as it stands if it is the only one; positions that all
// disagree are damage and cannot make frames pre-roll (every page at 0 would hide the first).
int TheoraDecoder::measureFirstFrame()
{
    restart();
    struct Mark {
        int frame = 0;
        std::int64_t packets = 0; // frame packets up to and including the one at the position
    };
    std::optional<Mark> first;
    std::optional<Mark> previous;
    ogg_packet packet;
    std::int64_t packets = 0;
    for (int positions = 0; positions < kHeadPositions && nextPacket(packet);) {
        if (IsHeaderPacket(packet))
            continue;
        ++packets;
        // Lost packets leave the count between two positions unknown.
        if (gap_)
            break;
        if (packet.granulepos == kNoPosition)
            continue;
        const Mark mark{granuleFrame(packet.granulepos), packets};
        if (previous &&
            static_cast<std::int64_t>(mark.frame) - previous->frame == mark.packets - previous->packets)
            return static_cast<int>(std::max(previous->frame - previous->packets + 1, -kFrameBound));
        if (!first)
            first = mark;
        previous = mark;
        ++positions;
    }
    if (!first)
        return 0;
    const std::int64_t floor = previous->packets == first->packets ? -kFrameBound : 0;
    return static_cast<int>(std::max(first->frame - first->packets + 1, floor));
}

std::optional<int> TheoraDecoder::measureLastFrame()
{
    const std::int64_t size = source_.getSize();
    for (std::int64_t span = kTailScanBytes;; span *= 2) {
        const std::int64_t start = std::max<std::int64_t>(0, size - span);
        reader_.seek(start);
        std::vector<PageEnd> pages;
        ogg_page page;
        std::int64_t offset = 0;
        while (nextStreamPage(page, offset))
            pages.push_back({framePositionOf(page, offset), framePacketsEndedOn(page, offset)});
        if (const std::optional<int> last = lastConfirmedFrame(pages))
            return last;
        if (start == 0)
            return std::nullopt;
    }
}

// From the end: the last position that agrees with the position before it (as many frames
// between them as packets end between them), plus the packets that end after it.
std::optional<int> TheoraDecoder::lastConfirmedFrame(const std::vector<PageEnd>& pages) const
{
    std::int64_t after = 0;
    for (std::size_t k = pages.size(); k-- > 0;) {
        if (pages[k].granule == kNoPosition) {
            after += pages[k].packetsEnded;
            continue;
        }
        std::int64_t between = pages[k].packetsEnded;
        std::size_t previous = k;
        while (previous-- > 0 && pages[previous].granule == kNoPosition)
            between += pages[previous].packetsEnded;
        if (previous == static_cast<std::size_t>(-1))
            return std::nullopt;
        const int frame = granuleFrame(pages[k].granule);
        if (static_cast<std::int64_t>(frame) - granuleFrame(pages[previous].granule) == between)
            return static_cast<int>(std::min(frame + after, kFrameBound));
        after += pages[k].packetsEnded;
    }
    return std::nullopt;
}

std::int64_t TheoraDecoder::countFramePackets()
{
    restart();
    ogg_packet packet;
    std::int64_t packets = 0;
    while (nextPacket(packet))
        if (!IsHeaderPacket(packet) && packets < kFrameBound)
            ++packets;
    return packets;
}

void TheoraDecoder::restart()
{
    reader_.seek(0);
    ogg_stream_reset(&stream_);
    nextFrame_ = startFrame_;
    gap_ = false;
    frameNumber_ = -1;
    reportFrom_ = 0;
    decodeFrom_ = startFrame_;
}

TheoraDecoder::PageMark TheoraDecoder::lastPageBefore(int frame)
{
    PageMark best;
    std::int64_t low = 0;
    std::int64_t high = source_.getSize();
    ogg_page page;
    std::int64_t offset = 0;
    while (high - low > kLinearScanBytes) {
        const std::int64_t middle = low + (high - low) / 2;
        reader_.seek(middle);
        std::int64_t granule = kNoPosition;
        while (nextStreamPage(page, offset) && offset < high)
            if ((granule = framePositionOf(page, offset)) != kNoPosition)
                break;
        if (granule != kNoPosition && positionOf(granule) < frame) {
            best = {offset, granule};
            low = offset + page.header_len + page.body_len;
        } else {
            high = middle;
        }
    }
    reader_.seek(low);
    while (nextStreamPage(page, offset)) {
        const std::int64_t granule = framePositionOf(page, offset);
        if (granule == kNoPosition)
            continue;
        const int position = positionOf(granule);
        if (position >= frame)
            break;
        // A position going backwards is damage.
        if (best.offset < 0 || position >= positionOf(best.granule))
            best = {offset, granule};
    }
    return best;
}

void TheoraDecoder::positionFor(int frame)
{
    restart();
    if (frame <= 0)
        return;
    const PageMark before = lastPageBefore(frame);
    // Decoding must begin at the key frame that the frames up to `before` depend on; any later
    // key frame up to `frame` is simply decoded on the way.
    const int keyFrame =
        before.offset < 0 ? startFrame_ : std::clamp(keyFrameOf(before.granule), startFrame_, frame);
    const PageMark start = keyFrame > startFrame_ ? lastPageBefore(keyFrame) : PageMark{};
    restart();
    reportFrom_ = frame;
    decodeFrom_ = keyFrame;
    if (start.offset < 0)
        return;
    // Begin at the page that completes the frame before the key frame: its packets are all
    // older, and the key frame's packet starts on it or after it.
    reader_.seek(start.offset);
    ogg_page page;
    std::int64_t offset = 0;
    if (!nextStreamPage(page, offset))
        return;
    ogg_stream_pagein(&stream_, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&stream_, &packet) != 0) {
    }
    nextFrame_ = std::max(startFrame_, positionOf(start.granule) + 1);
}

bool TheoraDecoder::nextPacket(ogg_packet& packet)
{
    for (;;) {
        const int result = ogg_stream_packetout(&stream_, &packet);
        if (result == 1)
            return true;
        if (result < 0) {
            gap_ = true; // the frames go on with the next whole packet
            continue;
        }
        ogg_page page;
        std::int64_t offset = 0;
        if (!nextStreamPage(page, offset))
            return false;
        ogg_stream_pagein(&stream_, &page);
    }
}

TheoraDecoder::Result TheoraDecoder::decodeNext()
{
    ogg_packet packet;
    while (nextPacket(packet)) {
        if (IsHeaderPacket(packet))
            continue;
        int frame = nextFrame_;
        // After lost packets the next position takes the count forward to where the stream is;
        // one behind the count or past the clip's end is damage and changes nothing.
        if (gap_ && packet.granulepos != kNoPosition) {
            const int position = positionOf(packet.granulepos);
            if (position > frame && position < info_.frameCount)
                frame = position;
            gap_ = false;
        }
        // A refused packet ends the stream there for good, though the packets after it may decode:
        // every later pass meets it again, also one whose caller dropped what the first one found.
        if (frame >= refusedFrame_) {
            nextFrame_ = refusedFrame_;
            return Result::Error;
        }
        // More frames than the clip counts: the rest is damage, never due.
        if (frame >= info_.frameCount)
            return Result::EndOfStream;
        nextFrame_ = frame + 1;
        if (frame < decodeFrom_)
            continue;
        decodingReported_ = frame >= reportFrom_;
        const int result = th_decode_packetin(decoder_, &packet, nullptr);
        if (result != 0 && result != TH_DUPFRAME) {
            nextFrame_ = frame;
            refusedFrame_ = std::min(refusedFrame_, frame);
            return Result::Error;
        }
        if (frame < reportFrom_)
            continue;
        frameNumber_ = frame;
        return Result::Frame;
    }
    return Result::EndOfStream;
}

void TheoraDecoder::onStripe(void* context, th_ycbcr_buffer picture, int firstFragmentRow, int endFragmentRow)
{
    auto* self = static_cast<TheoraDecoder*>(context);
    if (self->decodingReported_ && self->stripeSink_)
        self->stripeSink_(picture, firstFragmentRow * kFragmentRows, endFragmentRow * kFragmentRows);
}

bool TheoraDecoder::getPicture(th_ycbcr_buffer picture)
{
    return frameNumber_ >= 0 && th_decode_ycbcr_out(decoder_, picture) == 0;
}

} // namespace clipplayer
