/*
 * Hands out shared, cached textures and decides what happens to a texture when its last holder
 * lets go. GetTexture maps a request through ServedPath to a key. It serves a live texture from
 * textureCache_ (weak pointers plus the record each points at) or one held in keptTextures_.
 * Otherwise it decodes without the lock and rechecks under it. A cached texture's deleter calls
 * OnLastRelease, which may re-wrap the handle as a kept texture with a countdown.
 * DecrementTextureLifetimes counts these down and releases them at zero, when the handle is freed.
 */
#include "Management/ResourceManagement/ResourceManager.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/TextureLoading.h"
#include "core/NRE.h"

#include <boost/lexical_cast.hpp>

namespace ZAV {

namespace {

constexpr const char* kResourceManagerTexturesModule =
    ZAV_LOG_MODULE("Management/ResourceManagement/ResourceManager");

} // namespace

// Runs when the last holder of a texture lets it go: the manager may take the handle over
// (keeping released textures); otherwise the handle is freed.
class CResourceManager::CTextureDeleter {
public:
    CTextureDeleter(NRE& platform, std::weak_ptr<SLink> link, std::string key)
        : platform_(&platform), link_(std::move(link)), key_(std::move(key))
    {
    }

    void operator()(CTextureResource* record) const
    {
        // The record is deleted on every path; only the handle may outlive it, re-wrapped by the
        // manager.
        const std::unique_ptr<CTextureResource> done(record);
        // When the link is gone or holds no manager, the handle is simply freed.
        if (const std::shared_ptr<SLink> link = link_.lock()) {
            if (link->manager != nullptr && link->manager->OnLastRelease(record, record->handle, key_))
                return;
        }
        if (record->handle != nullptr)
            platform_->Texture_Free(record->handle);
    }

private:
    NRE* platform_;
    std::weak_ptr<SLink> link_;
    std::string key_;
};

FS::Path CResourceManager::ServedPath(const FS::Path& requested) const
{
    FS::Path path = FS::NormalizePath(requested);
    // In texture test mode the request is still validated, then the area texture is served
    // instead. The branding check below then applies to that substituted path.
    if (hooks_.isTextureTestMode && hooks_.isTextureTestMode()) {
        ValidateResourcePath(path, true);
        path = areaTexturePath_;
    }
    if (hooks_.isEditionBrandingHidden && hooks_.isEditionBrandingHidden() &&
        KeyOf(path) == KeyOf(editionLogoPath_))
        path = emptyTexturePath_;
    return path;
}

TexturePtr CResourceManager::GetTexture(bool keep, const FS::Path& texturePath)
{
    ZAV_CHECK(kResourceManagerTexturesModule, !texturePath.empty());
    const FS::Path path = ServedPath(texturePath);
    const std::string key = KeyOf(path);

    // With the cache off, every call loads anew and skips the kept textures. The empty link makes
    // the deleter free the handle.
    if (!textureCacheOn_) {
        TexturePtr unused;
        const nreTexture handle = LoadFromDiskOrFolders(path, false, unused);
        CheckLoadedTexture(handle, path);
        return TexturePtr(new CTextureResource{handle}, CTextureDeleter(platform_, {}, key));
    }

    {
        std::lock_guard lock(lock_);
        // Also rewrites the cache entry, since a texture taken from the kept map has none yet.
        if (TexturePtr loaded = FindLoaded(key)) {
            textureCache_[key] = {loaded, loaded.get()};
            if (keep)
                keptTextures_[key] = {loaded, kKeptForever};
            return loaded;
        }
    }

    // The file is read and decoded without the lock, so neither thread waits on the other's
    // decoding; the one that finishes second takes the first one's texture.
    TexturePtr keptHit;
    const nreTexture handle = LoadFromDiskOrFolders(path, true, keptHit);
    if (!keptHit)
        CheckLoadedTexture(handle, path);

    std::lock_guard lock(lock_);
    TexturePtr result = FindLoaded(key);
    // Another thread cached this key while this one decoded. Its texture wins and this handle is
    // freed.
    if (result) {
        if (handle != nullptr)
            platform_.Texture_Free(handle);
    } else if (keptHit) {
        result = keptHit;
    } else {
        result = WrapCached(handle, key);
    }
    textureCache_[key] = {result, result.get()};
    if (keep) {
        SKeptTexture& slot = keptTextures_[key];
        // The old texture is released only after the slot holds the new one, so its deleter finds
        // the maps consistent.
        const TexturePtr replaced = std::move(slot.texture);
        slot = {result, kKeptForever};
    }
    return result;
}

// Caller holds lock_. A live cache entry wins; otherwise a kept texture is taken.
TexturePtr CResourceManager::FindLoaded(const std::string& key)
{
    const auto cached = textureCache_.find(key);
    if (cached != textureCache_.end()) {
        if (TexturePtr alive = cached->second.texture.lock())
            return alive;
    }
    return TakeKept(key);
}

TexturePtr CResourceManager::TakeKept(const std::string& key)
{
    const auto kept = keptTextures_.find(key);
    if (kept == keptTextures_.end())
        return nullptr;
    TexturePtr texture = kept->second.texture;
    // A timed kept texture moves to the caller, which caches it; one kept forever stays in the
    // map.
    if (kept->second.lifetime != kKeptForever)
        keptTextures_.erase(kept);
    return texture;
}

nreTexture CResourceManager::LoadFromDiskOrFolders(const FS::Path& path, bool useKept, TexturePtr& keptHit)
{
    if (nreTexture handle = TryLoadTexture(platform_, path))
        return handle;
    const FS::Path fileName = FS::GetFileName(path);
    for (const FS::Path& folder : searchFolders_) {
        const FS::Path candidate = folder / fileName;
        // A kept texture under the candidate's key is used instead of reading the file. GetTexture
        // then caches it under the requested key.
        if (useKept) {
            std::lock_guard lock(lock_);
            keptHit = TakeKept(KeyOf(candidate));
            if (keptHit)
                return nullptr;
        }
        if (nreTexture handle = TryLoadTexture(platform_, candidate))
            return handle;
    }
    return nullptr;
}

void CResourceManager::CheckLoadedTexture(nreTexture handle, const FS::Path& path)
{
    const std::string text = FS::ToString(path);
    if (handle == nullptr)
        ReportError(kResourceManagerTexturesModule, "TextureLoad: wrong texture file path \"" + text + "\"");
    ValidateResourcePath(path, checkPathCase_);
    // Compared as float against the limits; each oversize side gives its own error line.
    if (static_cast<float>(platform_.Texture_GetWidth(handle, false)) > maxWidth_)
        ReportError(kResourceManagerTexturesModule, text + " - texture has unsupported width. Should be <= " +
                                                        boost::lexical_cast<std::string>(maxWidth_));
    if (static_cast<float>(platform_.Texture_GetHeight(handle, false)) > maxHeight_)
        ReportError(kResourceManagerTexturesModule, text + " - texture has unsupported height. Should be <= " +
                                                        boost::lexical_cast<std::string>(maxHeight_));
}

TexturePtr CResourceManager::WrapCached(nreTexture handle, const std::string& key)
{
    return TexturePtr(new CTextureResource{handle}, CTextureDeleter(platform_, link_, key));
}

bool CResourceManager::OnLastRelease(const CTextureResource* record, nreTexture handle, const std::string& key)
{
    // During destruction or shutdown nothing is kept, and the deleter frees the handle.
    if (destroying_ || (hooks_.isShuttingDown && hooks_.isShuttingDown()))
        return false;
    std::lock_guard lock(lock_);
    // Only the entry of this very texture goes: a newer texture of the path may be there.
    const auto cached = textureCache_.find(key);
    if (cached == textureCache_.end() || cached->second.record != record)
        return false;
    textureCache_.erase(cached);
    // The cache entry goes either way; without keepReleased_ the deleter frees the handle.
    if (!keepReleased_)
        return false;
    SKeptTexture& slot = keptTextures_[key];
    const TexturePtr replaced = std::move(slot.texture);
    // The handle gets a new record whose deleter comes back here. By then its cache entry is gone,
    // so that second release returns false and frees the handle. Example: with releasedLifetime_
    // 3, the texture survives two DecrementTextureLifetimes calls and is released on the third,
    // unless GetTexture takes it first.
    slot = {WrapCached(handle, key), releasedLifetime_};
    return true;
}

bool CResourceManager::IsTextureCached(const FS::Path& path)
{
    if (!textureCacheOn_)
        return false;
    const std::string key = KeyOf(path);
    std::lock_guard lock(lock_);
    const auto cached = textureCache_.find(key);
    if (cached != textureCache_.end() && !cached->second.texture.expired())
        return true;
    // Any kept entry counts, whatever its lifetime.
    return keptTextures_.count(key) != 0;
}

void CResourceManager::DecrementTextureLifetimes()
{
    std::lock_guard lock(lock_);
    if (!keepReleased_)
        return;
    std::vector<TexturePtr> expired;
    for (auto it = keptTextures_.begin(); it != keptTextures_.end();) {
        SKeptTexture& kept = it->second;
        // Pre-decrement: a lifetime of 1, or one already 0 or less, ends on this call. Entries
        // kept forever never count down.
        if (kept.lifetime != kKeptForever && --kept.lifetime <= 0) {
            expired.push_back(std::move(kept.texture));
            it = keptTextures_.erase(it);
        } else {
            ++it;
        }
    }
    // Released once the map is consistent again: their deleters look into it.
    expired.clear();
}

} // namespace ZAV
