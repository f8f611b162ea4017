#pragma once

#include "ClipPlayer/OggPageReader.h"

#include <theora/theoradec.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace clipplayer {

class DataSource;

// The shape of a Theora stream as its headers and the packets at its end give it.
struct StreamInfo {
    int frameWidth = 0; // the coded frame
    int frameHeight = 0;
    int pictureX = 0; // the visible picture inside it
    int pictureY = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    double fps = 0.0;
    // The frames shown: from the stream's first frame, whatever position the stream gives it, or
    // from position 0 when the stream begins before it (frames a cut keeps only as references).
    int frameCount = 0;
    th_pixel_fmt pixelFormat = TH_PF_420;
};

// Reads the Theora stream of an Ogg file (other streams in the file are passed over) and
// decodes its frames one after another. Frames are numbered by count from the stream's first
// one: a clip cut from a longer one keeps the original's positions, and a damaged position must
// not send a frame far out of the clip. A clip cut at a frame that is no key frame begins with
// the frames from the key frame before the cut, at negative positions: they are decoded as
// references and never reported, and the cut's frame is frame 0. Positions only find pages for a
// seek, re-number the frames after a gap in the stream and tell the number of frames, and only
// where the packets around them agree with them: a position that disagrees is damage. Only a
// page that ends a frame packet carries a frame position (the header pages' 0 is none). Used by
// one thread at a time.
class TheoraDecoder {
public:
    enum class Result { Frame, EndOfStream, Error };

    explicit TheoraDecoder(DataSource& source);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Reads the headers and measures the stream; false (with the reason) for data that is no
    // Theora stream, is damaged, has no frames or is too large to decode.
    bool open(std::string& error);
    const StreamInfo& getInfo() const { return info_; }

    // The next frame of the stream; its number is getFrameNumber(). Frames before the one that
    // positionFor asked for are decoded for reference only and not reported.
    Result decodeNext();
    int getFrameNumber() const { return frameNumber_; }
    // After EndOfStream: the frames the stream really held, which its last position may
    // overstate when damaged; after Error: the frame whose packet the decoder refused, where every
    // later pass ends with Error too (after a restart or a seek).
    int getEndFrame() const { return nextFrame_; }
    // The picture of the frame decodeNext reported last.
    bool getPicture(th_ycbcr_buffer picture);

    // Positions the stream so that decodeNext reports `frame` first, decoding from the key frame
    // before it.
    void positionFor(int frame);
    void restart();

    // Receives the rows [firstRow, endRow) of the coded frame, top row 0, as soon as decodeNext
    // has finished them, while they are still in the cache; only for frames that decodeNext
    // reports. The bands come bottom first. A frame that repeats the one before (an empty
    // packet) sends no bands: its whole picture is getPicture's.
    using StripeSink = std::function<void(th_ycbcr_buffer picture, int firstRow, int endRow)>;
    void setStripeSink(StripeSink sink) { stripeSink_ = std::move(sink); }

private:
    struct PageMark {
        std::int64_t offset = -1;
        std::int64_t granule = -1;
    };
    // A page of the stream as the end of the file is read: its position (-1 for none) and the
    // packets that end on it.
    struct PageEnd {
        std::int64_t granule = -1;
        int packetsEnded = 0;
    };

    bool readHeaders(th_info& info, th_setup_info*& setup, std::string& error);
    // The frame packets that end on a page of the stream at `offset`, and its position when it
    // ends any (else kNoPosition).
    int framePacketsEndedOn(const ogg_page& page, std::int64_t offset) const;
    std::int64_t framePositionOf(const ogg_page& page, std::int64_t offset) const;
    int measureFrameCount();
    int measureFirstFrame();
    // The position of the stream's last frame, read from the end; none when no position there
    // is confirmed by the one before it.
    std::optional<int> measureLastFrame();
    std::optional<int> lastConfirmedFrame(const std::vector<PageEnd>& pages) const;
    std::int64_t countFramePackets();
    bool nextPacket(ogg_packet& packet);
    // The last page of the stream that completes a frame before `frame`; offset -1 when none.
    PageMark lastPageBefore(int frame);
    bool nextStreamPage(ogg_page& page, std::int64_t& offset);
    // The frame that completes at a position (which may be negative in a cut clip), bounded so
    // that differences between frames cannot overflow.
    int granuleFrame(std::int64_t granule) const;
    // The frame of the clip at a position: counted from the first frame's position.
    int positionOf(std::int64_t granule) const;
    int keyFrameOf(std::int64_t granule) const;
    static void onStripe(void* context, th_ycbcr_buffer picture, int firstFragmentRow, int endFragmentRow);

    DataSource& source_;
    OggPageReader reader_;
    ogg_stream_state stream_{};
    bool streamReady_ = false;
    int serial_ = 0;
    // The page that ends the last header, and the frame packets that end on it after the headers.
    std::int64_t lastHeaderPage_ = 0;
    int framesOnLastHeaderPage_ = 0;
    th_dec_ctx* decoder_ = nullptr;
    int granuleShift_ = 0;
    // Streams of version 3.2.1 and later number the first frame 1 in their positions.
    int granuleFrameBias_ = 0;
    StreamInfo info_;
    int firstFrame_ = 0; // the position of the stream's first frame
    int origin_ = 0;     // the position of frame 0 of the clip
    int startFrame_ = 0; // the clip's number of the stream's first frame: below 0 before a cut
    int nextFrame_ = 0;
    // The first frame whose packet the decoder refused.
    int refusedFrame_ = std::numeric_limits<int>::max();
    bool gap_ = false; // packets were lost since the last position
    int frameNumber_ = -1;
    int reportFrom_ = 0;
    int decodeFrom_ = 0;
    StripeSink stripeSink_;
    bool decodingReported_ = false; // the packet being decoded is a frame decodeNext reports
};

} // namespace clipplayer
