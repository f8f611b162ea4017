#pragma once

#include "ClipPlayer/OutputMode.h"
#include "ClipPlayer/Timer.h"
#include "ClipPlayer/VideoFrame.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace clipplayer {

class DataSource;
class Manager;
class TheoraDecoder;

// One playing video: the manager's workers decode its frames ahead into a small queue while the
// owner advances the clip's timer and takes the frame due at the timer's time. Everything but
// the decoding is called from the owner's thread. Made and destroyed by the Manager.
class VideoClip {
public:
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    const std::string& getName() const { return name_; }
    OutputMode getOutputMode() const { return mode_; }
    // The frame as shown: for alpha videos the left half of the decoded picture, otherwise the
    // visible picture inside the coded frame.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Where the visible picture starts inside a frame buffer; for alpha videos 1 where the
    // picture's offset is odd in a direction the colour is subsampled in, else 0.
    int getSubFrameX() const { return subFrameX_; }
    int getSubFrameY() const { return subFrameY_; }
    // The frame buffers' row length and row count in pixels.
    int getStride() const { return stride_; }
    int getBufferHeight() const { return bufferHeight_; }
    double getFps() const { return fps_; }
    // The frames the positions promise, until decoding ends short of them (a damaged or lost
    // packet): from then on the frames decoded.
    int getFrameCount() const { return frameCount_; }
    double getDuration() const { return frameCount_ / fps_; }
    int getPrecachedFrameCount() const { return static_cast<int>(frames_.size()); }

    Timer& getTimer() { return timer_; }
    // Advances the timer by dt; with automatic restart the time wraps to the start at the end.
    void update(float dt);
    void setAutoRestart(bool autoRestart);
    bool getAutoRestart() const;

    // Frames decoded and waiting.
    int getReadyFrameCount() const;
    // The frame due at the timer's time, or null while the next one is not due (or not decoded
    // yet). Waiting frames that a later due frame has overtaken are dropped on the way.
    VideoFrame* getNextFrame();
    // Hands the frame that getNextFrame gave back to the decoder.
    void popFrame();
    int getDroppedFrameCount() const;

    // Starts showing `frame` (clamped to the clip): the timer jumps there at once, the workers
    // decode from the key frame before it.
    void seekToFrame(int frame);
    void seekToTime(double seconds);
    bool isSeeking() const;
    // Pauses the timer, drops the decoded frames and goes back to the first frame.
    void stop();
    // The last frame has been shown and its time is over (never with automatic restart), or
    // not even the first frame could be decoded.
    bool isDone() const;
    // No more frames will be decoded until a seek or automatic restart.
    bool isEndOfStream() const;
    void clearEndOfStream();

private:
    friend class Manager;

    VideoClip(Manager& manager, std::unique_ptr<DataSource> source, OutputMode mode, int precachedFrames);
    bool open(std::string& error);
    // Worker side: true when the clip has something to do.
    bool needsWork() const;
    // Worker side, called without the manager's lock while the clip is marked busy.
    void decodeOne();
    void dropReadyFrames();
    double frameIndexOf(const VideoFrame& frame) const;

    Manager& manager_;
    std::unique_ptr<DataSource> source_;
    std::unique_ptr<TheoraDecoder> decoder_;
    std::string name_;
    OutputMode mode_;
    int width_ = 0;
    int height_ = 0;
    int subFrameX_ = 0;
    int subFrameY_ = 0;
    int stride_ = 0;
    int bufferHeight_ = 0;
    double fps_ = 1.0;
    // Lowered by the worker that finds the stream's real end.
    std::atomic<int> frameCount_ = 0;
    Timer timer_;
    int iteration_ = 0; // restarts of the timer; owner's thread only

    // Guarded by the manager's lock.
    std::vector<std::unique_ptr<VideoFrame>> frames_;
    std::deque<VideoFrame*> ready_;
    std::vector<VideoFrame*> free_;
    int pendingSeek_ = -1;
    int pendingSeekIteration_ = 0;
    int seekGeneration_ = 0;
    int droppedFrames_ = 0;
    bool seekRunning_ = false;
    bool busy_ = false;
    bool endOfStream_ = false;
    bool failed_ = false;
    bool failureLogged_ = false;
    bool autoRestart_ = false;
    // Worker side while busy.
    int decodeIteration_ = 0;
    // The frame being decoded, converted band by band as the decoder finishes its rows (plain
    // videos only), and how many rows have come.
    VideoFrame* stripeTarget_ = nullptr;
    int stripeRows_ = 0;
};

} // namespace clipplayer
