#pragma once

#include "Management/ResourceManagement/TextureResource.h"
#include "helpers/nreAnimation.h"
#include "src/FileSystem.h"

#include <atomic>
#include <optional>
#include <string>

namespace ZAV {

class CResourceManager;
class CShaderManager;

// The engine's picture: a frame animation that knows the file it shows, holds that texture
// through the resource manager, and can be made before its texture is loaded. A delay-loaded
// animation is queued with the resource manager, whose loader thread loads the texture and
// hands it over; the animation takes it on its next use on the main thread, or loads it on the
// spot when it is used before the loader got to it.
class CAnimation : public nreAnimation {
public:
    // A rectangle side that stands for the texture's whole side.
    static constexpr float kWholeTexture = -1.0f;
    // The hot spot of a delay-loaded whole picture until its size is known.
    static constexpr float kPlaceholderHotSpot = 0.5f;

    // Texture rectangle (x, y, width, height) of the first frame; a width or height of -1
    // stands for the whole texture.
    struct SRect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    // Made on its texture now.
    CAnimation(CResourceManager& resources, const FS::Path& path, TexturePtr texture, int framesCount, float fps,
               const SRect& rect);
    // Made without a texture and queued with the resource manager.
    CAnimation(CResourceManager& resources, const FS::Path& path, int framesCount, float fps, const SRect& rect);
    // Same frame state, rectangle, colours, hot spot, blend, shader, texture and path; never
    // queued.
    CAnimation(CAnimation& other);
    ~CAnimation() override;
    CAnimation& operator=(const CAnimation&) = delete;

    void EnsureTextureLoaded() override;
    bool IsTextureLoaded() const { return texture_ != nullptr; }
    // The loader has handed the texture over (any thread may ask).
    bool IsTextureArrived() const { return arrived_.load(std::memory_order_acquire); }

    // A rectangle set before the texture is there applies when it comes.
    void SetTextureRect(float x, float y, float width, float height);
    // Scrolls the rectangle, wrapping around the texture.
    void ChangeTextureRect(float dx, float dy);
    // Frames divided by the frame rate; a still picture reports an error and is infinitely long.
    float GetAnimationDuration();
    // The hot spot as it stands once a texture the loader handed over is taken: the centre of a
    // whole picture that arrived, though the main thread has not taken it yet.
    float GetHotX() const;
    float GetHotY() const;
    // Eight hexadecimal digits, alpha first.
    void SetColor(const std::string& argb);
    std::string GetColorStr() const;
    // An empty name draws with the default shader.
    void SetShader(CShaderManager* shaders, const std::string& name);

    // The delay-loaded picture of a whole file: its hot spot becomes the centre once the size
    // is known, unless it was moved meanwhile.
    void CentreHotSpotOnLoad() { centreHotSpotOnLoad_ = true; }

    const FS::Path& GetPath() const { return path_; }
    const TexturePtr& GetTextureResource() const { return texture_; }

private:
    // The texture is waiting (nothing yet), handed over by the loader (arrived), or taken
    // (texture_). Settle is the one step from handed over to taken, on the main thread; every
    // operation that needs the texture's size settles first, the getters only look.
    void Settle();
    static CAnimation& Settled(CAnimation& animation);
    // The loader's callback, on its thread and under the resource manager's lock.
    void OnTextureArrived();
    void ApplyTexture(TexturePtr texture);
    // The first frame's rectangle once the texture is taken: the one set while waiting, the
    // texture's whole side for a side of kWholeTexture, else the one it has.
    SRect RectOnTexture(nreTexture handle) const;
    // The texture the loader handed over while the main thread has not taken it; else null.
    const TexturePtr* ArrivedUntaken() const;
    // The hot spot's centring on load is still to come and nothing moved the hot spot meanwhile.
    bool CentresOnLoad() const;

    CResourceManager* resources_;
    FS::Path path_;
    TexturePtr texture_;
    std::optional<SRect> pendingTextureRect_;
    // Written by the loader under the lock before `arrived_` is set (release); read by the main
    // thread after it sees `arrived_` (acquire), when the loader no longer touches it.
    TexturePtr arrivedTexture_;
    std::atomic<bool> arrived_{false};
    bool centreHotSpotOnLoad_ = false;
};

} // namespace ZAV
