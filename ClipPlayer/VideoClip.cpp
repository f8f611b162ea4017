#include "ClipPlayer/VideoClip.h"

#include "ClipPlayer/DataSource.h"
#include "ClipPlayer/FrameConverter.h"
#include "ClipPlayer/Log.h"
#include "ClipPlayer/Manager.h"
#include "ClipPlayer/TheoraDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace clipplayer {

namespace {

// A frame is due when the timer has reached its start; the margin keeps a timer that was set to
// exactly a frame's time from missing it by rounding.
constexpr double kDueMargin = 0.0001;
constexpr int kBytesPerPixel = 4;
constexpr int kMaxIteration = std::numeric_limits<int>::max();

} // namespace

VideoClip::VideoClip(Manager& manager, std::unique_ptr<DataSource> source, OutputMode mode, int precachedFrames)
    : manager_(manager), source_(std::move(source)), mode_(mode)
{
    name_ = source_->getName();
    frames_.resize(static_cast<std::size_t>(precachedFrames));
}

VideoClip::~VideoClip() = default;

bool VideoClip::open(std::string& error)
{
    decoder_ = std::make_unique<TheoraDecoder>(*source_);
    if (!decoder_->open(error))
        return false;
    const StreamInfo& info = decoder_->getInfo();
    if (mode_ == OutputMode::Bgra) {
        width_ = info.pictureWidth / 2;
        if (width_ == 0) {
            error = "picture too narrow for an alpha video";
            return false;
        }
        // Conversion starts on a whole chroma sample, as the plain path's does at (0, 0): from
        // an odd picture offset every pixel would take its colour from its neighbour's sample.
        subFrameX_ = info.pixelFormat == TH_PF_444 ? 0 : info.pictureX & 1;
        subFrameY_ = info.pixelFormat == TH_PF_420 ? info.pictureY & 1 : 0;
        stride_ = width_ + subFrameX_;
        bufferHeight_ = info.pictureHeight + subFrameY_;
    } else {
        width_ = info.pictureWidth;
        subFrameX_ = info.pictureX;
        subFrameY_ = info.pictureY;
        stride_ = info.frameWidth;
        bufferHeight_ = info.frameHeight;
    }
    height_ = info.pictureHeight;
    fps_ = info.fps;
    frameCount_ = info.frameCount;
    if (mode_ == OutputMode::Bgrx) {
        // Converting each band while the decoder's rows are still in the cache saves reading the
        // whole picture back from memory.
        decoder_->setStripeSink([this](th_ycbcr_buffer picture, int firstRow, int endRow) {
            endRow = std::min(endRow, bufferHeight_);
            if (!stripeTarget_ || firstRow < 0 || firstRow >= endRow)
                return;
            const int rowBytes = stride_ * kBytesPerPixel;
            ConvertToBgra(picture, decoder_->getInfo().pixelFormat, {0, firstRow, stride_, endRow - firstRow},
                          stripeTarget_->buffer.get() + static_cast<std::ptrdiff_t>(firstRow) * rowBytes,
                          rowBytes);
            stripeRows_ += endRow - firstRow;
        });
    }
    const std::size_t bytes = static_cast<std::size_t>(stride_) * bufferHeight_ * kBytesPerPixel;
    for (auto& frame : frames_) {
        frame = std::make_unique<VideoFrame>();
        frame->buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        free_.push_back(frame.get());
    }
    return true;
}

void VideoClip::update(float dt)
{
    timer_.update(dt);
    const double duration = getDuration();
    if (getAutoRestart() && duration > 0.0 && timer_.getTime() >= duration) {
        // A clock far past the end (a long frame at a high speed) wraps many times at once: the
        // count is taken in double and the iteration stops at int's limit instead of overflowing.
        const double time = timer_.getTime();
        const double wraps = std::floor(time / duration);
        iteration_ = static_cast<int>(std::min(iteration_ + wraps, static_cast<double>(kMaxIteration)));
        timer_.setTime(std::fmod(time, duration));
    }
}

void VideoClip::setAutoRestart(bool autoRestart)
{
    {
        std::lock_guard lock(manager_.mutex_);
        autoRestart_ = autoRestart;
    }
    manager_.wakeWorkers();
}

bool VideoClip::getAutoRestart() const
{
    std::lock_guard lock(manager_.mutex_);
    return autoRestart_;
}

int VideoClip::getReadyFrameCount() const
{
    std::lock_guard lock(manager_.mutex_);
    return static_cast<int>(ready_.size());
}

double VideoClip::frameIndexOf(const VideoFrame& frame) const
{
    return static_cast<double>(frame.iteration) * frameCount_ + frame.frameNumber;
}

VideoFrame* VideoClip::getNextFrame()
{
    std::lock_guard lock(manager_.mutex_);
    const double now = static_cast<double>(iteration_) * frameCount_ + timer_.getTime() * fps_ + kDueMargin;
    bool dropped = false;
    while (ready_.size() >= 2 && frameIndexOf(*ready_[1]) <= now) {
        free_.push_back(ready_.front());
        ready_.pop_front();
        ++droppedFrames_;
        dropped = true;
    }
    if (dropped)
        manager_.wakeWorkers();
    if (!ready_.empty() && frameIndexOf(*ready_.front()) <= now)
        return ready_.front();
    return nullptr;
}

void VideoClip::popFrame()
{
    {
        std::lock_guard lock(manager_.mutex_);
        if (ready_.empty())
            return;
        free_.push_back(ready_.front());
        ready_.pop_front();
    }
    manager_.wakeWorkers();
}

int VideoClip::getDroppedFrameCount() const
{
    std::lock_guard lock(manager_.mutex_);
    return droppedFrames_;
}

void VideoClip::dropReadyFrames()
{
    free_.insert(free_.end(), ready_.begin(), ready_.end());
    ready_.clear();
}

void VideoClip::seekToFrame(int frame)
{
    frame = std::clamp(frame, 0, std::max(frameCount_ - 1, 0));
    {
        std::lock_guard lock(manager_.mutex_);
        dropReadyFrames();
        pendingSeek_ = frame;
        pendingSeekIteration_ = iteration_;
        ++seekGeneration_;
        endOfStream_ = false;
    }
    timer_.setTime(frame / fps_);
    manager_.wakeWorkers();
}

void VideoClip::seekToTime(double seconds)
{
    seekToFrame(static_cast<int>(std::floor(seconds * fps_ + kDueMargin)));
}

bool VideoClip::isSeeking() const
{
    std::lock_guard lock(manager_.mutex_);
    return pendingSeek_ >= 0 || seekRunning_;
}

void VideoClip::stop()
{
    timer_.pause();
    iteration_ = 0;
    seekToFrame(0);
}

bool VideoClip::isDone() const
{
    std::lock_guard lock(manager_.mutex_);
    if (failed_)
        return true;
    return endOfStream_ && !autoRestart_ && pendingSeek_ < 0 && ready_.empty() &&
           timer_.getTime() * fps_ + kDueMargin >= frameCount_;
}

bool VideoClip::isEndOfStream() const
{
    std::lock_guard lock(manager_.mutex_);
    return endOfStream_;
}

void VideoClip::clearEndOfStream()
{
    {
        std::lock_guard lock(manager_.mutex_);
        endOfStream_ = false;
    }
    manager_.wakeWorkers();
}

bool VideoClip::needsWork() const
{
    if (busy_ || failed_)
        return false;
    if (pendingSeek_ >= 0)
        return true;
    return !free_.empty() && (!endOfStream_ || autoRestart_);
}

void VideoClip::decodeOne()
{
    std::unique_lock lock(manager_.mutex_);
    const int seek = pendingSeek_;
    const int generation = seekGeneration_;
    const bool autoRestart = autoRestart_;
    if (seek >= 0) {
        pendingSeek_ = -1;
        seekRunning_ = true;
        decodeIteration_ = pendingSeekIteration_;
        lock.unlock();
        decoder_->positionFor(seek);
        lock.lock();
        seekRunning_ = false;
        return;
    }
    if (free_.empty())
        return;
    VideoFrame* frame = free_.back();
    free_.pop_back();
    lock.unlock();

    bool published = false;
    bool ended = false;
    // Where the stream really ended: a damaged last position may promise more frames than come,
    // and a packet the decoder refuses ends the stream as its last page would.
    int endFrame = -1;
    bool refused = false;
    int failedAfter = -1;
    bool failed = false;
    // A stream that ends twice without a frame in between has nothing to restart with.
    int restarts = 0;
    for (;;) {
        stripeTarget_ = frame;
        stripeRows_ = 0;
        const TheoraDecoder::Result result = decoder_->decodeNext();
        if (result != TheoraDecoder::Result::Frame) {
            endFrame = decoder_->getEndFrame();
            if (result == TheoraDecoder::Result::Error) {
                refused = true;
                failedAfter = decoder_->getFrameNumber();
            }
            if (!autoRestart || ++restarts > 1) {
                ended = true;
                break;
            }
            decoder_->restart();
            ++decodeIteration_;
            continue;
        }
        th_ycbcr_buffer picture;
        if (!decoder_->getPicture(picture)) {
            failed = true;
            failedAfter = decoder_->getFrameNumber();
            break;
        }
        const StreamInfo& info = decoder_->getInfo();
        const int rowBytes = stride_ * kBytesPerPixel;
        if (mode_ == OutputMode::Bgra) {
            ConvertToBgra(picture, info.pixelFormat,
                          {info.pictureX - subFrameX_, info.pictureY - subFrameY_, stride_, bufferHeight_},
                          frame->buffer.get(), rowBytes);
            std::uint8_t* shown = frame->buffer.get() + (subFrameY_ * stride_ + subFrameX_) * kBytesPerPixel;
            LumaToAlpha(picture, {info.pictureX + width_, info.pictureY, width_, height_}, shown, rowBytes);
        } else if (stripeRows_ < info.frameHeight) {
            // A repeated frame sends no bands.
            ConvertToBgra(picture, info.pixelFormat, {0, 0, info.frameWidth, info.frameHeight},
                          frame->buffer.get(), rowBytes);
        }
        frame->frameNumber = decoder_->getFrameNumber();
        frame->iteration = decodeIteration_;
        published = true;
        break;
    }
    stripeTarget_ = nullptr;

    lock.lock();
    // A seek made meanwhile has made this frame stale.
    const bool current = generation == seekGeneration_;
    if (published && current)
        ready_.push_back(frame);
    else
        free_.push_back(frame);
    if (current) {
        endOfStream_ = endOfStream_ || ended;
        // Not even the first frame: nothing to show, the clip is over at once and has no frames.
        const bool nothingDecodable = refused && endFrame <= 0;
        if (nothingDecodable)
            frameCount_ = 0;
        else if (endFrame > 0 && endFrame < frameCount_)
            frameCount_ = endFrame;
        if ((failed || refused) && !failureLogged_) {
            logMessage("clip " + name_ + ": decoding failed after frame " + std::to_string(failedAfter));
            failureLogged_ = true;
        }
        failed_ = failed_ || failed || nothingDecodable;
    }
}

} // namespace clipplayer
