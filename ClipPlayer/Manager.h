#pragma once

#include "ClipPlayer/OutputMode.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clipplayer {

class DataSource;
class VideoClip;

// Owns the decoding workers and the clips they serve. A free worker takes the clip with the
// fewest decoded frames waiting, so no clip starves while another runs far ahead.
class Manager {
public:
    static constexpr int kDefaultPrecachedFrames = 6;

    // Every worker thread runs `threadStart` first (the host's per-thread set-up).
    explicit Manager(int workerCount = getDefaultWorkerCount(), std::function<void()> threadStart = {});
    // Stops the workers, then destroys the clips still alive.
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // A clip over the source, which it takes over; null (with the reason in getLastError) when
    // the source's format has no decoder or its stream cannot be read. precachedFrames 0 = the
    // default; a power-of-two stride is not offered.
    VideoClip* createVideoClip(std::unique_ptr<DataSource> source, OutputMode mode, int precachedFrames = 0,
                               bool usePowerOfTwoStride = false);
    // Waits until no worker decodes for the clip, then deletes it.
    void destroyVideoClip(VideoClip* clip);
    int getWorkerCount() const { return static_cast<int>(workers_.size()); }
    const std::string& getLastError() const { return lastError_; }

    // One fewer than the processor cores, at least one.
    static int getDefaultWorkerCount();
    static std::string getVersion();

private:
    friend class VideoClip;

    void runWorker();
    VideoClip* takeWork();
    // New work is always for one clip, which one worker at a time serves; a worker that finishes
    // looks for more work before it sleeps, so waking one is enough.
    void wakeWorkers() { workReady_.notify_one(); }

    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable clipIdle_;
    std::vector<std::unique_ptr<VideoClip>> clips_;
    std::vector<std::thread> workers_;
    std::function<void()> threadStart_;
    std::string lastError_;
    bool stopping_ = false;
};

} // namespace clipplayer
