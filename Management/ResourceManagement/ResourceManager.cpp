/*
 * Sets up and tears down the resource manager: the built-in system font, the free-memory rule for
 * keeping released textures, the font cache and path resolution. The constructor loads the console
 * font and sets the released-texture lifetime before it starts the loader thread. The destructor
 * stops and joins that thread before it empties the maps under the lock. Fonts sit in fontCache_
 * as weak pointers and in keptFonts_ as strong ones, so a font stays shared while anyone holds it,
 * and a kept font lasts with no user.
 */
#include "Management/ResourceManagement/ResourceManager.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/TextureLoading.h"
#include "PathResolver.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "helpers/BMFont.h"
#include "helpers/BuiltinFont/ConsoleFont.h"
#include "helpers/ByteFont.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace ZAV {

namespace {

constexpr const char* kResourceManagerModule = ZAV_LOG_MODULE("Management/ResourceManagement/ResourceManager");
// Released textures are kept only above this much free memory at start: one more scene load
// per 100 MiB above it, from 2 up to 10.
constexpr float kKeepReleasedAboveMiB = 500.0f;
constexpr float kMiBPerSceneLoad = 100.0f;
constexpr int kMinReleasedLifetime = 2;
constexpr int kMaxReleasedLifetime = 10;

} // namespace

CResourceManager::CResourceManager(NRE& platform, SResourceManagerHooks hooks)
    : platform_(platform), hooks_(std::move(hooks)), link_(std::make_shared<SLink>(SLink{this}))
{
    StartBuiltInFont();
    UpdateReleasedTextureLifetime();
    if (hooks_.startLoader)
        loader_ = std::thread(&CResourceManager::LoaderMain, this);
}

CResourceManager::~CResourceManager()
{
    {
        std::lock_guard wakeLock(wakeLock_);
        running_ = false;
    }
    wake_.notify_all();
    if (loader_.joinable())
        loader_.join();

    // From here on every texture released is freed, whoever lets it go last.
    std::lock_guard lock(lock_);
    destroying_ = true;
    queue_.clear();
    completing_.clear();
    std::map<std::string, SKeptTexture> kept;
    // Swapped into a local first, so deleters run by this clear find keptTextures_ already empty
    // rather than part-way through being cleared.
    kept.swap(keptTextures_);
    kept.clear();
    textureCache_.clear();
    keptFonts_.clear();
    fontCache_.clear();
    // Deleters of textures still held elsewhere find a null manager through the shared link and no
    // longer reach this object.
    link_->manager = nullptr;
}

void CResourceManager::StartBuiltInFont()
{
    const std::span<const uint8_t> page = ConsoleFontPage();
    const nreTexture pageTexture = platform_.Texture_LoadFromMemory(page.data(), page.size(), false);
    // The font does not own its page: the page goes with the font, whoever holds it last.
    NRE* nre = &platform_;
    FontPtr font(new CBMFont(std::string(ConsoleFontDescriptor()), {pageTexture}),
                 [nre, pageTexture](nreFont* done) {
                     delete done;
                     if (pageTexture != nullptr)
                         nre->Texture_Free(pageTexture);
                 });
    // An invalid built-in font is reported but cached all the same.
    ZAV_CHECK(kResourceManagerModule, font->IsValid());
    // Entered in both maps, so the system font is kept for the whole run.
    fontCache_[kSystemFontName] = font;
    keptFonts_[kSystemFontName] = font;
}

void CResourceManager::UpdateReleasedTextureLifetime()
{
    const std::optional<float> available = hooks_.availableMemoryMiB ? hooks_.availableMemoryMiB() : std::nullopt;
    // Unknown memory, 500 MiB or less, or NaN leaves keepReleased_ off, and released textures are
    // freed. Example: 873 MiB gives trunc(3.73) = 3 steps and min(10, 2 + 3) = 5 scene loads; 1300
    // MiB or more reaches the cap of 10.
    if (!available || !(*available > kKeepReleasedAboveMiB))
        return;
    const float steps = std::trunc((*available - kKeepReleasedAboveMiB) / kMiBPerSceneLoad);
    std::lock_guard lock(lock_);
    keepReleased_ = true;
    releasedLifetime_ =
        static_cast<int>(std::min<float>(static_cast<float>(kMaxReleasedLifetime), kMinReleasedLifetime + steps));
}

bool CResourceManager::IsKeepingReleasedTextures()
{
    std::lock_guard lock(lock_);
    return keepReleased_;
}

int CResourceManager::GetReleasedTextureLifetime()
{
    std::lock_guard lock(lock_);
    return releasedLifetime_;
}

std::string CResourceManager::KeyOf(const FS::Path& path)
{
    std::string key = CPathResolver::FoldCase(FS::NormalizePath(path).generic_string());
    // Leading "./" pieces are stripped, so "x.png" and "./x.png" share one key.
    while (key.starts_with("./"))
        key.erase(0, 2);
    return key;
}

CResourceManager::FontPtr CResourceManager::GetFont(bool keep, const FS::Path& fontFileName)
{
    ZAV_CHECK(kResourceManagerModule, !fontFileName.empty());
    const FS::Path path = FS::NormalizePath(fontFileName);
    const std::string key = KeyOf(path);
    // For a new key, operator[] inserts an empty weak pointer, which lock() turns into null.
    std::weak_ptr<nreFont>& cached = fontCache_[key];
    FontPtr font = cached.lock();
    // The entry is expired or new: a kept font is reused, otherwise the file is read as a BMFont
    // and, failing that, as a byte font. An invalid result is reported but still cached and
    // returned.
    if (!font) {
        const auto kept = keptFonts_.find(key);
        if (kept != keptFonts_.end()) {
            font = kept->second;
        } else {
            const std::wstring widePath = ToWideString(FS::ToString(path));
            font = std::make_shared<CBMFont>(widePath);
            if (!font->IsValid())
                font = std::make_shared<CByteFont>(widePath);
            ZAV_CHECK(kResourceManagerModule, font->IsValid());
        }
        cached = font;
    }
    // Asking with keep on a later call still pins a font that was first asked for without it.
    if (keep)
        keptFonts_[key] = font;
    return font;
}

void CResourceManager::AddSearchFolder(const FS::Path& folder)
{
    searchFolders_.push_back(FS::NormalizePath(folder));
}

void CResourceManager::SetAreaTexturePath(const FS::Path& path)
{
    areaTexturePath_ = FS::NormalizePath(path);
}

void CResourceManager::SetEmptyTexturePath(const FS::Path& path)
{
    emptyTexturePath_ = FS::NormalizePath(path);
}

void CResourceManager::SetEditionLogoTexturePath(const FS::Path& path)
{
    editionLogoPath_ = FS::NormalizePath(path);
}

void CResourceManager::ResolvePath(FS::Path& path) const
{
    // An empty path, or one found as given, is left alone. Otherwise only the file name is tried
    // in each search folder, in the order the folders were added, and the path is unchanged when
    // none has it.
    if (path.empty() || ExistsOnDiskOrInPack(path, platform_))
        return;
    const FS::Path fileName = FS::GetFileName(path);
    for (const FS::Path& folder : searchFolders_) {
        const FS::Path candidate = folder / fileName;
        if (ExistsOnDiskOrInPack(candidate, platform_)) {
            path = candidate;
            return;
        }
    }
}

FS::Path CResourceManager::GetResolvedPath(const FS::Path& path) const
{
    FS::Path resolved = path;
    ResolvePath(resolved);
    return resolved;
}

} // namespace ZAV
