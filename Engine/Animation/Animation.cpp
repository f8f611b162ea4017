/*
 * Builds the engine's picture on the platform animation, which gets its texture in one of two
 * ways: taken at construction, or queued with the resource manager, whose loader calls
 * OnTextureArrived on its own thread. That callback only keeps the texture and sets an atomic
 * flag. Settle, on the main thread, then moves the texture into texture_ through ApplyTexture,
 * which resolves the rectangle, centres a hot spot that is still waiting and lays the frames out
 * again. EnsureTextureLoaded loads on the spot when nothing has arrived yet and takes the
 * animation out of the queue. The hot-spot getters look at a texture that has arrived without
 * taking it.
 */
#include "Engine/Animation/Animation.h"

#include "Engine/Shader/ShaderManager.h"
#include "Helpers/Log.h"
#include "Management/ResourceManagement/ResourceManager.h"
#include "Strings/StringUtils.h"
#include "core/NRE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace ZAV {

namespace {

constexpr const char* kAnimationModule = ZAV_LOG_MODULE("Engine/Animation/Animation");

nreTexture HandleOf(const TexturePtr& texture)
{
    return texture ? texture->handle : nullptr;
}

} // namespace

CAnimation::CAnimation(CResourceManager& resources, const FS::Path& path, TexturePtr texture, int framesCount,
                       float fps, const SRect& rect)
    : nreAnimation(HandleOf(texture), std::max(framesCount, 1), fps, rect.x, rect.y, rect.width, rect.height),
      resources_(&resources),
      path_(path)
{
    ZAV_CHECK(kAnimationModule, framesCount > 0);
    ApplyTexture(std::move(texture));
}

CAnimation::CAnimation(CResourceManager& resources, const FS::Path& path, int framesCount, float fps,
                       const SRect& rect)
    : nreAnimation(nullptr, std::max(framesCount, 1), fps, rect.x, rect.y, rect.width, rect.height),
      resources_(&resources),
      path_(path)
{
    ZAV_CHECK(kAnimationModule, framesCount > 0);
    // Queued under this object as the key; the destructor and EnsureTextureLoaded take the same
    // key out again.
    resources_->AddDelayLoadedAnimation(
        path_, [this] { OnTextureArrived(); }, this);
}

// The source of a copy with a handed-over texture taken first, so the copy shares it.
CAnimation& CAnimation::Settled(CAnimation& animation)
{
    animation.Settle();
    return animation;
}

// A copy is never queued and its arrived_ starts false, so a copy made while the source waits gets
// a texture only through EnsureTextureLoaded.
CAnimation::CAnimation(CAnimation& other)
    : nreAnimation(Settled(other)),
      resources_(other.resources_),
      path_(other.path_),
      texture_(other.texture_),
      // A copy of a picture still waiting keeps what was meant for its texture.
      pendingTextureRect_(other.texture_ ? std::nullopt : other.pendingTextureRect_),
      centreHotSpotOnLoad_(other.centreHotSpotOnLoad_ && !other.texture_)
{
}

CAnimation::~CAnimation()
{
    // Every animation, queued or not, leaves the loader's queue here before it goes.
    resources_->RemoveDelayLoadedAnimation(this);
}

void CAnimation::OnTextureArrived()
{
    // A second callback keeps the first texture. A relaxed load is enough because only this
    // callback writes the flag, and it runs under the resource manager's lock.
    if (arrived_.load(std::memory_order_relaxed))
        return;
    arrivedTexture_ = resources_->GetTexture(false, path_);
    // The release store makes arrivedTexture_ visible to the acquire loads in Settle,
    // IsTextureArrived and EnsureTextureLoaded.
    arrived_.store(true, std::memory_order_release);
}

void CAnimation::Settle()
{
    // Does nothing once a texture is taken or while the loader has handed nothing over.
    if (texture_ || !arrived_.load(std::memory_order_acquire))
        return;
    ApplyTexture(std::move(arrivedTexture_));
}

void CAnimation::EnsureTextureLoaded()
{
    Settle();
    if (texture_)
        return;
    // Used before the loader got to it: loaded on the spot, then out of the queue.
    TexturePtr texture = resources_->GetTexture(false, path_);
    resources_->RemoveDelayLoadedAnimation(this);
    // The loader can no longer call back; what it handed over meanwhile is the same texture.
    if (arrived_.load(std::memory_order_acquire))
        arrivedTexture_.reset();
    // If the load yields no texture, ApplyTexture returns early and the picture stays without one.
    ApplyTexture(std::move(texture));
}

CAnimation::SRect CAnimation::RectOnTexture(nreTexture handle) const
{
    // A rectangle set while waiting wins over the stored one.
    if (pendingTextureRect_)
        return *pendingTextureRect_;
    SRect rect;
    StoredTextureRect(rect.x, rect.y, rect.width, rect.height);
    // If either side is kWholeTexture, both sides are read from the texture: a stored (0, 0, -1,
    // -1) on a 256 by 128 texture becomes (0, 0, 256, 128). Without a handle or platform, both
    // sides become 0.
    if (rect.width == kWholeTexture || rect.height == kWholeTexture) {
        NRE* nre = Platform();
        rect.width = handle && nre ? static_cast<float>(nre->Texture_GetWidth(handle, true)) : 0.0f;
        rect.height = handle && nre ? static_cast<float>(nre->Texture_GetHeight(handle, true)) : 0.0f;
    }
    return rect;
}

const TexturePtr* CAnimation::ArrivedUntaken() const
{
    // After `arrived_` is seen the loader no longer touches arrivedTexture_.
    if (texture_ || !IsTextureArrived() || !arrivedTexture_)
        return nullptr;
    return &arrivedTexture_;
}

bool CAnimation::CentresOnLoad() const
{
    // Any SetHotSpot to another value while waiting cancels the centring.
    return centreHotSpotOnLoad_ && nreSprite::GetHotX() == kPlaceholderHotSpot &&
           nreSprite::GetHotY() == kPlaceholderHotSpot;
}

void CAnimation::ApplyTexture(TexturePtr texture)
{
    if (!texture)
        return;
    texture_ = std::move(texture);
    const nreTexture handle = texture_->handle;
    SetTexture(handle);
    // Decided before the flag is cleared, so only the first texture applied ever centres the hot
    // spot.
    const bool centre = CentresOnLoad();
    centreHotSpotOnLoad_ = false;
    const SRect rect = RectOnTexture(handle);
    float x;
    float y;
    float width;
    float height;
    StoredTextureRect(x, y, width, height);
    // A concrete stored rectangle is kept as it is; only a pending or whole-texture one is written
    // again.
    if (pendingTextureRect_ || width == kWholeTexture || height == kWholeTexture) {
        pendingTextureRect_.reset();
        nreAnimation::SetTextureRect(rect.x, rect.y, rect.width, rect.height);
    }
    // A whole 256 by 128 picture gets the hot spot (128, 64).
    if (centre)
        SetHotSpot(rect.width * 0.5f, rect.height * 0.5f);
    // Frames are laid out again on the real texture.
    const int frame = GetFrame();
    SetMode(GetMode());
    SetFrame(frame);
}

void CAnimation::SetTextureRect(float x, float y, float width, float height)
{
    // Settling first sends a rectangle set after the handover straight to the base, instead of
    // keeping it pending.
    Settle();
    if (texture_)
        nreAnimation::SetTextureRect(x, y, width, height);
    else
        pendingTextureRect_ = SRect{x, y, width, height};
}

void CAnimation::ChangeTextureRect(float dx, float dy)
{
    EnsureTextureLoaded();
    NRE* nre = Platform();
    const nreTexture handle = HandleOf(texture_);
    if (nre == nullptr || handle == nullptr)
        return;
    const float textureWidth = static_cast<float>(nre->Texture_GetWidth(handle, true));
    const float textureHeight = static_cast<float>(nre->Texture_GetHeight(handle, true));
    if (textureWidth <= 0.0f || textureHeight <= 0.0f)
        return;
    float x;
    float y;
    float width;
    float height;
    StoredTextureRect(x, y, width, height);
    const float movedX = x + dx;
    const float movedY = y + dy;
    // The offset wraps into the texture: on a 256-wide texture, x = 250 with dx = 10 gives 4, and
    // x = 0 with dx = -10 gives 246.
    SetTextureRect(movedX - std::floor(movedX / textureWidth) * textureWidth,
                   movedY - std::floor(movedY / textureHeight) * textureHeight, width, height);
}

float CAnimation::GetAnimationDuration()
{
    const float fps = GetSpeed();
    if (fps == 0.0f) {
        ReportError(kAnimationModule, "Animation speed should be non zero to get animation duration.");
        return std::numeric_limits<float>::infinity();
    }
    // Twelve frames at a speed of 24 last 0.5.
    return static_cast<float>(GetFrames()) / fps;
}

float CAnimation::GetHotX() const
{
    if (const TexturePtr* arrived = ArrivedUntaken(); arrived && CentresOnLoad())
        return RectOnTexture((*arrived)->handle).width * 0.5f;
    return nreSprite::GetHotX();
}

float CAnimation::GetHotY() const
{
    if (const TexturePtr* arrived = ArrivedUntaken(); arrived && CentresOnLoad())
        return RectOnTexture((*arrived)->handle).height * 0.5f;
    return nreSprite::GetHotY();
}

void CAnimation::SetColor(const std::string& argb)
{
    // The string is read as a hexadecimal number, alpha in the top byte.
    nreSprite::SetColor(static_cast<uint32_t>(HexStringToInt(argb)));
}

std::string CAnimation::GetColorStr() const
{
    // Without the "0x" of IntToHexString and without leading zeros, so that SetColor reads it
    // back.
    char text[9];
    // The colour of the first vertex, in uppercase hex: 0xFF00FF00 gives "FF00FF00" and 0x0000FFFF
    // gives "FFFF". Nine bytes hold eight digits and the terminator.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(GetQuad().v[0].col));
    return text;
}

void CAnimation::SetShader(CShaderManager* shaders, const std::string& name)
{
    IShaderHandle* handle = nullptr;
    // An empty name, no shader manager or an unknown name all leave the handle null.
    if (!name.empty() && shaders != nullptr) {
        if (const CShader* shader = shaders->GetShader(name))
            handle = shader->GetHandle();
    }
    nreSprite::SetShader(handle);
}

} // namespace ZAV
