#pragma once

#include "core/Linux/Gfx/GfxTexture.h"
#include "core/Linux/LoadImage/ImageData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

// The texture table and the lives of textures. Textures may be made, locked, measured and
// freed on any thread (the resource loader makes most of them); GL objects are made and
// deleted on the main thread only (the one that holds the GL context: SetMainThread), so a
// free from another thread is queued until the main thread releases it.
class GfxTextures {
public:
    // Called on the main thread just before a texture's GL object goes, so that a batch that
    // still draws with it is drawn first.
    using ReleaseHook = std::function<void(nreTexture)>;

    explicit GfxTextures(std::recursive_mutex& tableLock);
    ~GfxTextures();
    GfxTextures(const GfxTextures&) = delete;
    GfxTextures& operator=(const GfxTextures&) = delete;

    // Under the table's lock: a free on another thread asks whose thread it is on.
    void SetMainThread(std::thread::id id)
    {
        std::lock_guard lock(lock_);
        mainThread_ = id;
    }
    void SetReleaseHook(ReleaseHook hook) { releaseHook_ = std::move(hook); }

    nreTexture Create(int width, int height);
    nreTexture LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps);
    void Free(nreTexture tex);
    int GetWidth(nreTexture tex, bool imageSize);
    int GetHeight(nreTexture tex, bool imageSize);
    // A texture freed or released while a thread still holds it locked keeps its pixels until
    // the last unlock, however the free, the main thread's release and the unlocks are ordered:
    // a write through the lock never lands in freed memory, and no pixels outlive the last one.
    uint32_t* Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height, int* pitch);
    void Unlock(nreTexture tex);

    // Main thread, with the GL context current.
    nreTexture CreateTargetTexture(int width, int height);
    void FreeTargetTexture(nreTexture tex);
    // Makes or refreshes the GL texture from the CPU copy; false when GL refused it.
    bool Upload(nreTexture tex);
    void ReleaseQueued();
    // Every texture of the table and every queued one; GL objects too when a context exists.
    void ReleaseAll(bool withGL);

    bool IsLive(nreTexture tex);
    size_t TableSize();

private:
    struct Record {
        nreTexture tex;
        int imageWidth;
        int imageHeight;
    };
    // Where a texture is in its life, from its making to its deletion. Only a live one takes a
    // new lock, but every one counts its unlocks: whichever comes last, the release or the last
    // unlock, deletes the pixels.
    enum class Place {
        Live,     // in the table, or a render target
        Queued,   // freed; its GL object goes on the main thread (in queued_, or going now)
        Released, // GL object gone; the pixels wait for the last unlock
    };

    nreTexture Adopt(std::unique_ptr<nreTextureData> data, int imageWidth, int imageHeight);
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Under the table's lock.
    bool IsLiveHeld(nreTexture tex) const;
    void Release(nreTexture tex, bool withGL);
    // The pixels of a queued texture go now, or at the last unlock when it is still locked.
    void DeleteWhenUnlocked(nreTexture tex);

    std::recursive_mutex& lock_; // the instance's texture lock, shared with callers
    std::vector<Record> table_;
    // Every texture not yet deleted; a pointer not here is never read.
    std::unordered_map<nreTexture, Place> places_;
    // The main thread's work: the textures freed off it, in the order they were freed.
    std::vector<nreTexture> queued_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    ReleaseHook releaseHook_;
};
