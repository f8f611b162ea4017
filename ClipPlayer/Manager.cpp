/*
 * Runs a pool of decoding threads over a list of owned clips, all guarded by one mutex.
 * createVideoClip checks and opens a clip, adds it to the list and wakes a worker. Each worker
 * takes a clip that needs work, marks it busy, decodes one step outside the lock, then clears busy
 * and signals clipIdle_. destroyVideoClip first removes the clip from the list, so no worker can
 * choose it again, and then waits for that signal before the clip is freed.
 */
#include "ClipPlayer/Manager.h"

#include "ClipPlayer/DataSource.h"
#include "ClipPlayer/Log.h"
#include "ClipPlayer/VideoClip.h"

#include <libyuv/version.h>
#include <ogg/ogg.h>
#include <theora/codec.h>

#include <algorithm>

namespace clipplayer {

namespace {

constexpr const char* kVersion = "1.0";
// The one container with a decoder.
constexpr const char* kTheoraFormat = "Theora";

} // namespace

Manager::Manager(int workerCount, std::function<void()> threadStart) : threadStart_(std::move(threadStart))
{
    // A count of zero or below still starts one worker.
    workerCount = std::max(workerCount, 1);
    for (int i = 0; i < workerCount; ++i)
        workers_.emplace_back([this] { runWorker(); });
}

Manager::~Manager()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the lock, so a worker cannot miss the wake-up between its check
        // and its wait.
        stopping_ = true;
    }
    workReady_.notify_all();
    // Workers are joined before the clips are freed, so none can still be decoding a destroyed
    // clip.
    for (auto& worker : workers_)
        worker.join();
    clips_.clear();
}

int Manager::getDefaultWorkerCount()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // With 8 cores this gives 7 workers; a reported 0 cores still gives 1.
    return std::max(cores - 1, 1);
}

std::string Manager::getVersion()
{
    return std::string("clip player ") + kVersion + " (" + th_version_string() + ", libyuv " +
           std::to_string(LIBYUV_VERSION) + ")";
}

VideoClip* Manager::createVideoClip(std::unique_ptr<DataSource> source, OutputMode mode, int precachedFrames,
                                    bool /*usePowerOfTwoStride*/)
{
    if (!source) {
        lastError_ = "no data source";
        logMessage("clip refused: " + lastError_);
        return nullptr;
    }
    const std::string format = source->getFormatName();
    // Only Theora has a decoder; the empty name that short data gets is refused here too.
    if (format != kTheoraFormat) {
        lastError_ = source->getName() + ": no decoder for the format \"" + format + "\"";
        logMessage("clip refused: " + lastError_);
        return nullptr;
    }
    // A count of 0 or below asks for the default of kDefaultPrecachedFrames.
    if (precachedFrames <= 0)
        precachedFrames = kDefaultPrecachedFrames;
    // If open fails, the clip is freed on return because the unique_ptr still owns it.
    std::unique_ptr<VideoClip> clip(new VideoClip(*this, std::move(source), mode, precachedFrames));
    std::string error;
    if (!clip->open(error)) {
        lastError_ = clip->getName() + ": " + error;
        logMessage("clip refused: " + lastError_);
        return nullptr;
    }
    logMessage("clip opened: " + clip->getName() + ", " + std::to_string(clip->getWidth()) + " x " +
               std::to_string(clip->getHeight()) + ", " + std::to_string(clip->getFrameCount()) + " frames at " +
               std::to_string(clip->getFps()) + " fps");
    VideoClip* made = clip.get();
    {
        std::lock_guard lock(mutex_);
        // The clip is added under the lock, because workers read clips_ only while they hold it.
        clips_.push_back(std::move(clip));
    }
    wakeWorkers();
    return made;
}

void Manager::destroyVideoClip(VideoClip* clip)
{
    std::unique_ptr<VideoClip> owned;
    {
        std::unique_lock lock(mutex_);
        auto it = std::find_if(clips_.begin(), clips_.end(), [clip](const auto& c) { return c.get() == clip; });
        if (it == clips_.end())
            return;
        // Ownership moves out of the list so that the clip is deleted at function exit, after the
        // lock is released; an unknown pointer returns with nothing done.
        owned = std::move(*it);
        clips_.erase(it);
        // The wait releases the lock while it sleeps, which lets the busy worker finish and clear
        // busy_.
        clipIdle_.wait(lock, [clip] { return !clip->busy_; });
    }
}

VideoClip* Manager::takeWork()
{
    VideoClip* chosen = nullptr;
    for (const auto& clip : clips_) {
        if (!clip->needsWork())
            continue;
        // A pending seek first: the owner waits for it.
        if (clip->pendingSeek_ >= 0) {
            chosen = clip.get();
            break;
        }
        // The clip with the fewest ready frames is chosen; on a tie the earlier clip in the list
        // is kept.
        if (!chosen || clip->ready_.size() < chosen->ready_.size())
            chosen = clip.get();
    }
    return chosen;
}

void Manager::runWorker()
{
    if (threadStart_)
        threadStart_();
    std::unique_lock lock(mutex_);
    for (;;) {
        VideoClip* clip = nullptr;
        // The predicate runs under the lock and also stores the chosen clip; stopping_ is checked
        // first, so a stop takes precedence over waiting work.
        workReady_.wait(lock, [&] { return stopping_ || (clip = takeWork()) != nullptr; });
        if (stopping_)
            return;
        // busy_ is set before the lock is released, so destroyVideoClip waits for this decode to
        // finish.
        clip->busy_ = true;
        lock.unlock();
        // Decoding runs without the lock, so other workers and the owner can carry on meanwhile.
        clip->decodeOne();
        lock.lock();
        clip->busy_ = false;
        // notify_all is used because several callers may be waiting on different clips.
        clipIdle_.notify_all();
    }
}

} // namespace clipplayer
