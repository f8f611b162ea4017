/*
 * Runs a background loader that loads the textures of queued animations ahead of use and then
 * calls each entry's callback. queue_ and completing_ are shared under lock_. LoaderMain paces
 * RunLoaderPass calls, and each pass serves one path, completing every queued entry with the same
 * key.
 */
#include "Management/ResourceManagement/ResourceManager.h"

#include "core/NRE.h"

#include <algorithm>
#include <chrono>

namespace ZAV {

void CResourceManager::AddDelayLoadedAnimation(const FS::Path& path, Callback callback, const void* animation)
{
    std::lock_guard lock(lock_);
    queue_.push_back({KeyOf(path), path, std::move(callback), animation});
}

void CResourceManager::RemoveDelayLoadedAnimation(const void* animation)
{
    std::lock_guard lock(lock_);
    std::erase_if(queue_, [animation](const SQueueEntry& entry) { return entry.animation == animation; });
    // Also those the loader is completing right now (a callback of this thread removed it).
    for (SQueueEntry& entry : completing_)
        if (entry.animation == animation)
            entry.callback = nullptr;
}

size_t CResourceManager::GetDelayLoadedCount()
{
    std::lock_guard lock(lock_);
    return queue_.size();
}

bool CResourceManager::RunLoaderPass()
{
    if (paused_)
        return false;
    FS::Path path;
    std::string key;
    {
        std::lock_guard lock(lock_);
        if (queue_.empty())
            return false;
        // The newest entry is served first, and its key groups every queued entry of the same
        // file.
        path = queue_.back().path;
        key = queue_.back().key;
    }
    // Returns true without loading, so the entry stays queued and is retried after the busy delay.
    if (platform_.Gfx_IsDeviceLost())
        return true;

    // Declared before the lock, so it is released after the lock is. The texture stays alive
    // through the callbacks, and its deleter, which locks lock_, runs unlocked.
    TexturePtr held;
    if (!IsTextureCached(path))
        held = GetTexture(false, path);

    std::lock_guard lock(lock_);
    // Walked backwards so that an erase shifts only entries already visited.
    for (size_t i = queue_.size(); i-- > 0;) {
        if (queue_[i].key == key) {
            completing_.push_back(std::move(queue_[i]));
            queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < completing_.size(); ++i) {
        // Moved out first, so a callback that removes its animation nulls the slot without
        // destroying the callable that is still running.
        const Callback callback = std::move(completing_[i].callback);
        completing_[i].callback = nullptr;
        if (callback)
            callback();
    }
    completing_.clear();
    return true;
}

void CResourceManager::LoaderMain()
{
    platform_.System_InitWorkerThread();
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastLook = Clock::now();
    while (running_) {
        {
            // The delay counts from the start of the previous look, so a load's own time is
            // part of it rather than added to it.
            std::unique_lock wakeLock(wakeLock_);
            wake_.wait_until(wakeLock, lastLook + std::chrono::milliseconds(delayMs_.load()),
                             [this] { return !running_; });
        }
        if (!running_)
            break;
        lastLook = Clock::now();
        if (paused_)
            continue;
        delayMs_ = RunLoaderPass() ? kBusyDelayMs : kIdleDelayMs;
    }
}

} // namespace ZAV
