#pragma once

#include "core/Linux/Gfx/GfxDevice.h"
#include "core/Linux/Gfx/GfxRenderTarget.h"
#include "core/Linux/Gfx/GfxTextures.h"
#include "core/Linux/Gfx/GfxViewport.h"
#include "core/Linux/InreRenderer.h"
#include "core/Linux/Shader/nreGLShaders.h"
#include "core/nreBatch.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The Linux platform instance's drawing on OpenGL 3.3: the device and the frame (scene begin and
// end, clearing, clipping and the view transform), textures and render targets, screenshots and
// the content shaders. The batch it draws is its own when the platform made it (Create), a test's
// otherwise; this class gives the batch a device and decides when it is flushed.
class GfxRenderer : public InreRenderer {
public:
    GfxRenderer(InreRendererHost& host, nreBatch& batch, std::recursive_mutex& textureLock);
    ~GfxRenderer() override;
    GfxRenderer(const GfxRenderer&) = delete;
    GfxRenderer& operator=(const GfxRenderer&) = delete;

    // The factory NRE_Impl::InstallFactory takes: the renderer with a batch of its own.
    static std::unique_ptr<InreRenderer> Create(InreRendererHost& host);
    static std::unique_ptr<GfxRenderer> CreateWithOwnBatch(InreRendererHost& host);

    // With the host's GL context current on the calling thread, which becomes the main thread.
    bool Init(bool textureFilter, int addressMode);
    void Done();
    bool HasDevice() const { return device_.IsCreated(); }

    bool BeginScene(nreRenderTarget* target);
    void EndScene();
    void Clear(uint32_t colour, const nreQuad* background);
    // Outside a scene: has a software rasteriser make now the code it would make on the first
    // frame (one textured quad drawn with the usual state); the back buffer is left black.
    void WarmUpPipelines();
    void SetClipping(const GfxClip& clip, bool skipLetterbox);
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

    // InreRenderer: the platform's drawing, texture, target and shader operations.
    bool Gfx_Init() override;
    void Gfx_Done() override;
    bool IsSceneOpen() override { return batch_.IsOpen(); }
    void OnWindowModeChanged() override { OnBackBufferChanged(); }
    void OnSamplerStateChanged() override;

    void System_SaveScreenshot(const std::wstring& fileName) override;
    void System_InitWorkerThread() override {}

    bool Gfx_BeginScene(nreRenderTarget* target) override { return BeginScene(target); }
    void Gfx_EndScene() override { EndScene(); }
    void Gfx_Clear(uint32_t color, const nreQuad* background) override;
    void Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               uint32_t color, int blend) override
    {
        batch_.RenderQuadOutline(x1, y1, x2, y2, x3, y3, x4, y4, color, blend);
    }
    void Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend) override
    {
        batch_.RenderRectOutline(x1, y1, x2, y2, color, blend);
    }
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) override
    {
        batch_.RenderLine(x1, y1, x2, y2, color, blend, z);
    }
    void Gfx_RenderTriangle(const nreTriangle* triangle) override;
    void Gfx_RenderQuad(const nreQuad* quad) override;
    nreVertex* Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim) override
    {
        return batch_.StartBatch(primType, tex, blend, maxPrim);
    }
    void Gfx_FinishBatch(int primCount) override { batch_.FinishBatch(primCount); }
    void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox) override
    {
        SetClipping(GfxIntRect{x, y, w, h}, skipLetterbox);
    }
    void Gfx_ResetClipping(bool skipLetterbox) override { SetClipping(std::nullopt, skipLetterbox); }
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override
    {
        SetTransform(x, y, dx, dy, rot, hscale, vscale);
    }
    nreRect Gfx_GetViewportRect() override;
    int Gfx_GetRenderedQuadCount() override { return batch_.RenderedQuadCount(); }
    bool Gfx_HasDevice() override { return HasDevice(); }
    // There is no device loss in OpenGL.
    bool Gfx_IsDeviceLost() override { return false; }
    void Gfx_SetTexture(nreTexture tex) override { device_.BindTexture(tex); }
    void Gfx_FlushBatch(bool endScene) override { batch_.Flush(endScene); }
    void Gfx_SetBlendMode(int blend) override { batch_.SetBlendMode(blend); }

    nreRenderTarget* Target_Create(int width, int height) override { return TargetCreate(width, height); }
    void Target_Free(nreRenderTarget* target) override { TargetFree(target); }
    nreTexture Target_GetTexture(nreRenderTarget* target) override { return TargetGetTexture(target); }

    nreTexture Texture_Create(int width, int height) override { return textures_.Create(width, height); }
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override;
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps) override
    {
        return textures_.LoadFromMemory(data, size, mipmaps);
    }
    void Texture_Free(nreTexture tex) override { textures_.Free(tex); }
    int Texture_GetWidth(nreTexture tex, bool imageSize) override { return textures_.GetWidth(tex, imageSize); }
    int Texture_GetHeight(nreTexture tex, bool imageSize) override { return textures_.GetHeight(tex, imageSize); }
    uint32_t* Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                           int* pitch) override
    {
        return textures_.Lock(tex, readOnly, left, top, width, height, pitch);
    }
    void Texture_Unlock(nreTexture tex) override { textures_.Unlock(tex); }
    // Uploads a texture still in the table before anything draws it; the texture bound for
    // drawing stays bound.
    void Texture_UploadAhead(nreTexture tex);

    // Content shaders are the shader module's (nreGLShaders, the device's IGfxShaderBinder);
    // GfxRendererShaders.cpp.
    ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) override;
    // Shader_Load in two steps (nreGLShaders::LoadInto): the handle made on any thread, its
    // stages loaded on the device's.
    static ZAV::IShaderHandle* Shader_NewHandle() { return nreGLShaders::NewHandle(); }
    void Shader_LoadInto(ZAV::IShaderHandle* shader, const std::wstring& vertexBase, const std::wstring& pixelBase)
    {
        shaders_.LoadInto(shader, vertexBase, pixelBase);
    }
    void Shader_Free(ZAV::IShaderHandle* shader) override;
    void Shader_Set(ZAV::IShaderHandle* shader) override { batch_.SetShader(shader); }
    void Shader_SetDefault(ZAV::IShaderHandle* shader) override;
    void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second) override;
    void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) override;
    void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                 const float* matrix) override;
    void Shader_RegisterQuad(nreQuad* quad) override { registeredQuads_.insert(quad); }
    void Shader_UnregisterQuad(nreQuad* quad) override { registeredQuads_.erase(quad); }
    void Shader_ResetRegisteredQuads() override;

private:
    GfxRenderer(InreRendererHost& host, std::unique_ptr<nreBatch> ownBatch);
    void Connect();
    // The sizes, mode and aspect values the viewport depends on, as the host has them now.
    GfxScreen Screen();
    bool IsTarget(nreRenderTarget* target) const;
    void UseTarget(nreRenderTarget* target);
    void WriteScreenshots();

    std::unique_ptr<nreBatch> ownBatch_; // null when the batch is a test's; goes last
    InreRendererHost& host_;
    nreBatch& batch_;
    nreGLShaders shaders_; // outlives the device, which calls it
    GfxTextures textures_;
    GfxDevice device_;
    nreRenderTarget* targets_ = nullptr;       // owned list, newest first
    nreRenderTarget* currentTarget_ = nullptr; // null: the back buffer
    std::vector<std::string> pendingScreenshots_;
    std::set<nreQuad*> registeredQuads_; // not owned: the sprites' quads
};
