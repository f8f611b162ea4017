#pragma once

#include "core/Linux/Gfx/GfxDevice.h"
#include "core/Linux/Gfx/GfxRenderTarget.h"
#include "core/Linux/Gfx/GfxTextures.h"
#include "core/Linux/Gfx/GfxViewport.h"
#include "core/nreBatch.h"

#include <mutex>
#include <string>
#include <vector>

// What the renderer needs of the window that owns its GL context.
class IGfxHost {
public:
    virtual ~IGfxHost() = default;
    // The sizes, mode and aspect values the viewport depends on, as they are now.
    virtual GfxScreen Screen() = 0;
    // Shows the back buffer (swaps it to the window).
    virtual void Present() = 0;
};

// The device and the frame on OpenGL 3.3: scene begin and end, clearing, clipping and the
// view transform, textures and render targets, screenshots. The batch it draws is the platform
// instance's; this class gives it a device and decides when it is flushed.
class GfxRenderer {
public:
    GfxRenderer(IGfxHost& host, nreBatch& batch, std::recursive_mutex& textureLock);
    ~GfxRenderer();
    GfxRenderer(const GfxRenderer&) = delete;
    GfxRenderer& operator=(const GfxRenderer&) = delete;

    // With the host's GL context current on the calling thread, which becomes the main thread.
    bool Init(bool textureFilter, int addressMode);
    void Done();
    bool HasDevice() const { return device_.IsCreated(); }

    bool BeginScene(nreRenderTarget* target);
    void EndScene();
    void Clear(uint32_t colour, const nreQuad* background);
    void SetClipping(int x, int y, int w, int h, bool skipLetterbox);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
    // The drawing area of the back buffer in client pixels.
    GfxIntRect ViewportRect();

    // The window changed between windowed and full screen: back to the back buffer, whole.
    void OnBackBufferChanged();
    void SetTextureFilter(bool linear);
    void SetTextureAddressMode(int mode);

    nreRenderTarget* TargetCreate(int width, int height);
    void TargetFree(nreRenderTarget* target);
    nreTexture TargetGetTexture(nreRenderTarget* target);

    // Saves the back buffer as PNG: at once inside a scene drawn to the window, otherwise just
    // before the next present (GL's back buffer holds nothing defined after a swap).
    void SaveScreenshot(const std::string& path);
    bool IsScreenshotPending(const std::string& path) const;

    GfxTextures& Textures() { return textures_; }
    GfxDevice& Device() { return device_; }
    nreRenderTarget* CurrentTarget() const { return currentTarget_; }

private:
    bool IsTarget(nreRenderTarget* target) const;
    void UseTarget(nreRenderTarget* target);
    void WriteScreenshots();

    IGfxHost& host_;
    nreBatch& batch_;
    GfxTextures textures_;
    GfxDevice device_;
    nreRenderTarget* targets_ = nullptr;       // owned list, newest first
    nreRenderTarget* currentTarget_ = nullptr; // null: the back buffer
    std::vector<std::string> pendingScreenshots_;
};
