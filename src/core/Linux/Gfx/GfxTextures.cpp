/*
 * Keeps the table of textures made from pixels (Create, LoadFromMemory) and render targets, and
 * tracks each one's Place in places_. Free takes a texture out of table_ and releases it at once
 * on the main thread, or queues it for ReleaseQueued. Release deletes the GL object after calling
 * the hook, then DeleteWhenUnlocked deletes the data, or leaves that to the last Unlock while
 * locks remain. Upload copies CPU pixels into GL when they are stale. Every step runs under the
 * caller's recursive mutex lock_.
 */
#include "core/Linux/Gfx/GfxTextures.h"

#include "core/Linux/Gfx/GfxGlErrors.h"
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/LoadImage/ImageLog.h"
#include "core/Linux/LoadImage/LoadImage.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr std::string_view kGfxTexturesModule = "src/core/Linux/Gfx/GfxTextures";
constexpr int BytesPerPixel = 4;

std::string SizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Zero or negative sides are refused, as is any side above the image loader's maximum.
bool SizeFits(int width, int height)
{
    const int limit = ImageGetMaxSide();
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

} // namespace

GfxTextures::GfxTextures(std::recursive_mutex& tableLock) : lock_(tableLock)
{
}

GfxTextures::~GfxTextures()
{
    // No GL objects are deleted here; textures still locked come back from it as Released, and the
    // loop below deletes them.
    ReleaseAll(false);
    // Nothing may write through a lock that outlives the table itself: what is left waits for
    // an unlock that can no longer come.
    for (const auto& [tex, place] : places_)
        delete tex;
}

bool GfxTextures::IsLiveHeld(nreTexture tex) const
{
    const auto it = places_.find(tex);
    return it != places_.end() && it->second == Place::Live;
}

// From here the pointer is the handle: table_ and places_ both refer to it, so Free and ReleaseAll
// can reach it.
nreTexture GfxTextures::Adopt(std::unique_ptr<nreTextureData> data, int imageWidth, int imageHeight)
{
    std::lock_guard lock(lock_);
    nreTexture tex = data.release();
    table_.push_back({tex, imageWidth, imageHeight});
    places_.emplace(tex, Place::Live);
    return tex;
}

nreTexture GfxTextures::Create(int width, int height)
{
    if (!SizeFits(width, height)) {
        GfxLogError("Can't create texture (Texture_Create), size " + SizeText(width, height));
        return nullptr;
    }
    auto data = std::make_unique<nreTextureData>();
    data->width = width;
    data->height = height;
    // calloc zeroes the pixels, so a new texture starts as all-zero bytes; 256 x 128 takes 256 *
    // 128 * 4 = 131072 bytes.
    data->pixels.reset(static_cast<uint8_t*>(std::calloc(data->ByteCount(), 1)));
    if (!data->pixels) {
        GfxLogError("Can't create texture (Texture_Create), out of memory for " + SizeText(width, height));
        return nullptr;
    }
    return Adopt(std::move(data), width, height);
}

nreTexture GfxTextures::LoadFromMemory(const uint8_t* bytes, uint64_t size, bool mipmaps)
{
    ImageData image = DecodeImage(bytes, static_cast<size_t>(size));
    if (!image.IsUsable()) {
        // The decoder that refused said why; bytes no decoder took get their name here.
        if (!DecodeImageRecognises(bytes, static_cast<size_t>(size)))
            ImageLogRefusal("Image", "no decoder recognises its signature");
        GfxLogError("Unsupportable image format");
        return nullptr;
    }
    // Only four bytes per pixel are taken: a 10 x 10 image must carry exactly 400 bytes.
    const size_t expected = static_cast<size_t>(image.width) * image.height * BytesPerPixel;
    if (image.size != expected) {
        GfxLogLocated(kGfxTexturesModule, "Not 32-bit image format!");
        return nullptr;
    }
    auto data = std::make_unique<nreTextureData>();
    data->width = image.width;
    data->height = image.height;
    data->mipmaps = mipmaps;
    data->pixels = std::move(image.pixels);
    return Adopt(std::move(data), image.width, image.height);
}

void GfxTextures::Free(nreTexture tex)
{
    std::lock_guard lock(lock_);
    // Only textures in table_ are freed here; a render target or a handle already freed is
    // ignored.
    auto it = std::find_if(table_.begin(), table_.end(), [tex](const Record& r) { return r.tex == tex; });
    if (it == table_.end())
        return;
    table_.erase(it);
    // Queued at once, so Lock, GetWidth and IsLive treat it as gone even while it waits in
    // queued_.
    places_[tex] = Place::Queued;
    if (OnMainThread())
        Release(tex, true);
    else
        queued_.push_back(tex);
}

int GfxTextures::GetWidth(nreTexture tex, bool imageSize)
{
    std::lock_guard lock(lock_);
    // Render targets have no record in table_, so the image size of one is 0.
    if (imageSize) {
        for (const Record& r : table_)
            if (r.tex == tex)
                return r.imageWidth;
        return 0;
    }
    return IsLiveHeld(tex) ? tex->width : 0;
}

int GfxTextures::GetHeight(nreTexture tex, bool imageSize)
{
    std::lock_guard lock(lock_);
    if (imageSize) {
        for (const Record& r : table_)
            if (r.tex == tex)
                return r.imageHeight;
        return 0;
    }
    return IsLiveHeld(tex) ? tex->height : 0;
}

uint32_t* GfxTextures::Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height, int* pitch)
{
    std::lock_guard lock(lock_);
    if (!IsLiveHeld(tex) || !tex->pixels) {
        GfxLogError("Can't lock texture");
        return nullptr;
    }
    // A zero width or height locks from the top-left corner. With a 64 x 32 texture, left 60 and
    // width 8 fails, since 60 > 64 - 8 = 56; the subtraction keeps left + width from overflowing.
    if (width == 0 || height == 0) {
        left = top = 0;
    } else if (left < 0 || top < 0 || width < 0 || height < 0 || left > tex->width - width ||
               top > tex->height - height) {
        GfxLogError("Can't lock texture: rectangle outside the surface");
        return nullptr;
    }
    // Counted before returning, so a free arriving now leaves the pixels to the matching Unlock. A
    // writable lock marks the texture written, and Upload will not read it until the last unlock.
    ++tex->locks;
    if (!readOnly)
        tex->written = true;
    if (pitch)
        *pitch = tex->width;
    const size_t offset = (static_cast<size_t>(top) * tex->width + left) * BytesPerPixel;
    return reinterpret_cast<uint32_t*>(tex->pixels.get() + offset);
}

void GfxTextures::Unlock(nreTexture tex)
{
    std::lock_guard lock(lock_);
    const auto it = places_.find(tex);
    // An unknown handle or an unlock with no lock left does nothing; only the last of nested locks
    // goes on.
    if (it == places_.end() || tex->locks == 0 || --tex->locks > 0)
        return;
    // The GL side went while it was locked, so this last unlock deletes the data.
    if (it->second == Place::Released) {
        places_.erase(it);
        delete tex;
    } else if (tex->written.exchange(false)) {
        tex->stale = true;
    }
}

nreTexture GfxTextures::CreateTargetTexture(int width, int height)
{
    if (!SizeFits(width, height))
        return nullptr;
    auto data = std::make_unique<nreTextureData>();
    data->width = width;
    data->height = height;
    data->renderTarget = true;
    // A target has no CPU pixels to upload; Upload only asks whether its GL name exists.
    data->stale = false;
    GfxClearGlErrors();
    GLint previous = 0;
    // The caller's bound texture is restored after the new one is specified.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &data->glName);
    glBindTexture(GL_TEXTURE_2D, data->glName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Targets have the window's format, which has no alpha: drawn back they are opaque.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &data->glName);
        return nullptr;
    }
    // Put only in places_: Free and GetWidth with imageSize do not see it; FreeTargetTexture
    // releases it.
    std::lock_guard lock(lock_);
    nreTexture tex = data.release();
    places_.emplace(tex, Place::Live);
    return tex;
}

void GfxTextures::FreeTargetTexture(nreTexture tex)
{
    {
        std::lock_guard lock(lock_);
        if (!IsLiveHeld(tex))
            return;
        places_[tex] = Place::Queued;
    }
    // Released outside the table's lock, on the main thread where the caller must be.
    Release(tex, true);
}

bool GfxTextures::Upload(nreTexture tex)
{
    if (tex->renderTarget)
        return tex->glName != 0;
    // The CPU copy is read under the texture lock: a loader thread may be locking it.
    std::lock_guard lock(lock_);
    // A texture being written keeps its last upload; the unlock marks it stale again. One that
    // has none yet waits for the writer: half-written pixels are never read.
    if (tex->uploaded && (!tex->stale || tex->locks > 0))
        return true;
    // Reached with no upload yet, or with a stale one and no lock; written then means a writer
    // still holds a lock.
    if (tex->written)
        return false;
    // An error an earlier call left behind is not this upload's.
    GfxClearGlErrors();
    const bool fresh = tex->glName == 0;
    if (fresh)
        glGenTextures(1, &tex->glName);
    glBindTexture(GL_TEXTURE_2D, tex->glName);
    if (fresh && !tex->mipmaps)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Until an upload succeeds the whole image is (re)specified, so a failed first one is
    // retried in full.
    if (fresh || !tex->uploaded) {
        // The size never changes after creation, so once an upload succeeded the storage is reused
        // with glTexSubImage2D.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     tex->pixels.get());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex->width, tex->height, GL_BGRA, GL_UNSIGNED_BYTE,
                        tex->pixels.get());
    }
    // Mip levels are regenerated after every upload.
    if (tex->mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    if (glGetError() != GL_NO_ERROR) {
        // Stays stale: the next draw tries again (and reports only the first failure).
        if (!tex->uploadFailing)
            GfxLogError("Can't upload texture of " + SizeText(tex->width, tex->height));
        tex->uploadFailing = true;
        return false;
    }
    tex->uploadFailing = false;
    tex->uploaded = true;
    tex->stale = false;
    return true;
}

void GfxTextures::Release(nreTexture tex, bool withGL)
{
    if (withGL) {
        // The hook runs before the name is deleted, so draws still using it go first.
        if (releaseHook_)
            releaseHook_(tex);
        if (tex->glName)
            glDeleteTextures(1, &tex->glName);
        tex->glName = 0;
    }
    DeleteWhenUnlocked(tex);
}

void GfxTextures::DeleteWhenUnlocked(nreTexture tex)
{
    // Locks are counted under the table's lock, and a released texture takes no new one.
    std::lock_guard lock(lock_);
    // A locked texture stays in places_, and the last Unlock deletes it.
    if (tex->locks > 0) {
        places_[tex] = Place::Released;
    } else {
        places_.erase(tex);
        delete tex;
    }
}

void GfxTextures::ReleaseQueued()
{
    std::vector<nreTexture> queued;
    {
        std::lock_guard lock(lock_);
        // Swapped out under the lock and released after it, so frees from other threads during the
        // loop wait in a new queued_ for the next call.
        queued.swap(queued_);
    }
    for (nreTexture tex : queued)
        Release(tex, true);
}

void GfxTextures::ReleaseAll(bool withGL)
{
    std::lock_guard lock(lock_);
    std::vector<nreTexture> going;
    for (auto& [tex, place] : places_) {
        // A Released texture's GL object is gone already; only its final unlock deletes it.
        if (place == Place::Released)
            continue;
        place = Place::Queued;
        going.push_back(tex);
    }
    table_.clear();
    // Cleared so that ReleaseQueued does not release these textures a second time.
    queued_.clear();
    for (nreTexture tex : going)
        Release(tex, withGL);
}

bool GfxTextures::IsLive(nreTexture tex)
{
    std::lock_guard lock(lock_);
    return IsLiveHeld(tex);
}

size_t GfxTextures::TableSize()
{
    std::lock_guard lock(lock_);
    // Counts only table_ records, so render targets are not included.
    return table_.size();
}
