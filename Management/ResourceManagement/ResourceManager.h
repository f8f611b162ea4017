#pragma once

#include "Management/ResourceManagement/AvailableMemory.h"
#include "Management/ResourceManagement/TextureResource.h"
#include "src/FileSystem.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class NRE;

namespace ZAV {

class nreFont;

// What the resource manager asks of the engine. Every query may be called on the loader thread
// as well as the main thread; empty ones answer false.
struct SResourceManagerHooks {
    // Free physical memory at start, in MiB; empty when unknown.
    std::function<std::optional<float>()> availableMemoryMiB = &ReadAvailableMemoryMiB;
    // The engine's texture test mode: every request is served the area texture.
    std::function<bool()> isTextureTestMode;
    // The configuration hides the edition branding: the edition logo is served as the empty
    // texture.
    std::function<bool()> isEditionBrandingHidden;
    // The engine is shutting down: released textures are freed, not kept.
    std::function<bool()> isShuttingDown;
    // Off for tests that drive the loader's passes themselves.
    bool startLoader = true;
};

// The engine's one cache of textures and fonts. Textures and fonts are shared by path: every
// user of one file holds the same texture. When the last user lets a texture go it may be kept
// for a few scene loads, depending on the free memory at start; textures asked for with keep
// stay for the whole run. A background loader thread loads the textures of delay-loaded
// animations, newest request first, and hands them over.
//
// Paths are keyed with case and separators folded, so "Assets\Pic.PNG" and "assets/pic.png"
// are one texture. No thread holds the lock while it reads or decodes a file.
class CResourceManager {
public:
    static constexpr const char* kSystemFontName = "systemfont";
    static constexpr float kDefaultMaxTextureSide = 2048.0f;
    static constexpr int kKeptForever = -1;
    static constexpr int kIdleDelayMs = 100;
    static constexpr int kBusyDelayMs = 1;

    using FontPtr = std::shared_ptr<nreFont>;
    using Callback = std::function<void()>;

    explicit CResourceManager(NRE& platform, SResourceManagerHooks hooks = {});
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Never empty; the handle inside is null when no file was found or it did not decode.
    TexturePtr GetTexture(bool keep, const FS::Path& path);
    TexturePtr GetTexture(const FS::Path& path) { return GetTexture(false, path); }
    bool IsTextureCached(const FS::Path& path);
    // Drops one scene load from every texture kept for a limited time; those at 0 go.
    void DecrementTextureLifetimes();
    // Repeats the free-memory rule that decides how long released textures are kept.
    void UpdateReleasedTextureLifetime();

    // Main thread only. A descriptor that neither font class reads is reported and returned
    // all the same.
    FontPtr GetFont(bool keep, const FS::Path& path);
    FontPtr GetFont(const std::string& utf8Path) { return GetFont(false, FS::ToPath(utf8Path)); }

    // The lock over the texture maps and the queue; callers may hold it across several calls.
    std::recursive_mutex& GetLock() { return lock_; }

    // Queues an animation whose texture is put off: the loader loads the path and then calls
    // the callback, on its own thread and holding the lock.
    void AddDelayLoadedAnimation(const FS::Path& path, Callback callback, const void* animation);
    // Takes every queued entry of the animation out; once it returns, the loader never calls
    // one of them again.
    void RemoveDelayLoadedAnimation(const void* animation);
    size_t GetDelayLoadedCount();

    // One look of the loader at its queue: loads the newest request's texture and completes
    // every queued entry of that path. False when there was nothing to do (empty queue,
    // loading paused). The loader thread calls it; tests without the thread call it too.
    bool RunLoaderPass();
    void SetBackgroundLoadingPaused(bool paused) { paused_ = paused; }
    bool IsBackgroundLoadingPaused() const { return paused_; }

    // Set during start-up, before anything is loaded.
    void AddSearchFolder(const FS::Path& folder);
    void SetAreaTexturePath(const FS::Path& path);
    void SetEmptyTexturePath(const FS::Path& path);
    void SetEditionLogoTexturePath(const FS::Path& path);

    // A path that exists on disk or in a pack stays; otherwise its file name is looked for in
    // the search folders, and the first hit replaces it.
    void ResolvePath(FS::Path& path) const;
    FS::Path GetResolvedPath(const FS::Path& path) const;

    void SetTextureCacheUsed(bool used) { textureCacheOn_ = used; }
    bool IsTextureCacheUsed() const { return textureCacheOn_; }
    void SetCheckPathCase(bool check) { checkPathCase_ = check; }
    bool IsKeepingReleasedTextures();
    int GetReleasedTextureLifetime();

    // The normalised, folded key of a path.
    static std::string KeyOf(const FS::Path& path);

private:
    struct SCachedTexture {
        std::weak_ptr<CTextureResource> texture;
        // Which record the entry refers to, still known once the record has expired.
        const CTextureResource* record = nullptr;
    };
    struct SKeptTexture {
        TexturePtr texture;
        int lifetime = kKeptForever;
    };
    struct SQueueEntry {
        std::string key;
        FS::Path path;
        Callback callback;
        const void* animation = nullptr;
    };
    // Lets texture deleters tell whether the manager still exists.
    struct SLink {
        CResourceManager* manager = nullptr;
    };
    class CTextureDeleter;

    FS::Path ServedPath(const FS::Path& requested) const;
    // Under the lock: the living texture of the key, from the cache or the kept ones.
    TexturePtr FindLoaded(const std::string& key);
    TexturePtr TakeKept(const std::string& key);
    // Without the lock: the path, then its file name in the search folders.
    nreTexture LoadFromDiskOrFolders(const FS::Path& path, bool useKept, TexturePtr& keptHit);
    void CheckLoadedTexture(nreTexture handle, const FS::Path& path);
    TexturePtr WrapCached(nreTexture handle, const std::string& key);
    // The deleter's question: true when the manager takes the handle over.
    bool OnLastRelease(const CTextureResource* record, nreTexture handle, const std::string& key);
    void StartBuiltInFont();
    void LoaderMain();

    NRE& platform_;
    SResourceManagerHooks hooks_;
    std::recursive_mutex lock_;
    std::map<std::string, std::weak_ptr<nreFont>> fontCache_;
    std::map<std::string, FontPtr> keptFonts_;
    std::map<std::string, SCachedTexture> textureCache_;
    std::map<std::string, SKeptTexture> keptTextures_;
    std::vector<SQueueEntry> queue_;
    // The entries of the path the loader is completing now, newest first.
    std::vector<SQueueEntry> completing_;
    std::vector<FS::Path> searchFolders_;
    FS::Path areaTexturePath_;
    FS::Path emptyTexturePath_;
    FS::Path editionLogoPath_;
    float maxWidth_ = kDefaultMaxTextureSide;
    float maxHeight_ = kDefaultMaxTextureSide;
    int releasedLifetime_ = 0;
    std::atomic<bool> textureCacheOn_{true};
    bool keepReleased_ = false;
    std::atomic<bool> checkPathCase_{false};
    bool destroying_ = false;
    std::shared_ptr<SLink> link_;

    std::atomic<bool> running_{true};
    std::atomic<bool> paused_{false};
    std::atomic<int> delayMs_{kIdleDelayMs};
    std::mutex wakeLock_;
    std::condition_variable wake_;
    std::thread loader_;
};

} // namespace ZAV
