/*
 * Declares the GL platform renderer. One object owns the batch, the shader module and the
 * GfxRenderer, and answers each InreRenderer call by passing it to one of them. As the renderer's
 * IGfxHost it also supplies the screen sizes and the present call. The order of the members is
 * load-bearing: the batch and the shader module are built before the renderer, which holds
 * references to both, and are destroyed after it. The registered quads are only recorded, so that
 * Shader_ResetRegisteredQuads can take their shaders away.
 */
#pragma once

#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/InreRenderer.h"
#include "core/Linux/Shader/nreGLShaders.h"
#include "core/nreBatch.h"

#include <memory>
#include <set>

// The Linux platform instance's drawing on OpenGL 3.3: the frame's batch, the GL renderer, and
// the answers of the platform's drawing, texture, target and shader operations.
class nreGLRenderer : public InreRenderer, private IGfxHost {
public:
    // The host must outlive this object: its reference is kept, and its resources and texture lock
    // are handed to the parts.
    explicit nreGLRenderer(InreRendererHost& host);
    ~nreGLRenderer() override;

    // The factory NRE_Impl::InstallFactory takes.
    static std::unique_ptr<InreRenderer> Create(InreRendererHost& host);

    bool Gfx_Init() override;
    void Gfx_Done() override;
    // A scene counts as open while the batch is open.
    bool IsSceneOpen() override { return batch_.IsOpen(); }
    void OnWindowModeChanged() override;
    void OnSamplerStateChanged() override;

    void System_SaveScreenshot(const std::wstring& fileName) override;
    // Worker threads need no setup for this renderer.
    void System_InitWorkerThread() override {}

    bool Gfx_BeginScene(nreRenderTarget* target) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(uint32_t color, const nreQuad* background) override;
    void Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                               uint32_t color, int blend) override;
    void Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) override;
    void Gfx_RenderTriangle(const nreTriangle* triangle) override;
    void Gfx_RenderQuad(const nreQuad* quad) override;
    nreVertex* Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim) override;
    void Gfx_FinishBatch(int primCount) override;
    void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox) override;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
    nreRect Gfx_GetViewportRect() override;
    // The count is the batch's, kept as quads are drawn.
    int Gfx_GetRenderedQuadCount() override { return batch_.RenderedQuadCount(); }
    // The device exists from a Gfx_Init that succeeded until Gfx_Done.
    bool Gfx_HasDevice() override { return renderer_.HasDevice(); }
    // There is no device loss in OpenGL.
    bool Gfx_IsDeviceLost() override { return false; }
    // The texture is bound on the device directly, not queued in the batch.
    void Gfx_SetTexture(nreTexture tex) override { renderer_.Device().BindTexture(tex); }
    // Queued primitives go to GL now; endScene tells the batch the scene is ending.
    void Gfx_FlushBatch(bool endScene) override { batch_.Flush(endScene); }
    void Gfx_SetBlendMode(int blend) override { batch_.SetBlendMode(blend); }

    nreRenderTarget* Target_Create(int width, int height) override;
    void Target_Free(nreRenderTarget* target) override;
    nreTexture Target_GetTexture(nreRenderTarget* target) override;

    nreTexture Texture_Create(int width, int height) override;
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override;
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps) override;
    void Texture_Free(nreTexture tex) override;
    int Texture_GetWidth(nreTexture tex, bool imageSize) override;
    int Texture_GetHeight(nreTexture tex, bool imageSize) override;
    uint32_t* Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                           int* pitch) override;
    void Texture_Unlock(nreTexture tex) override;

    // Content shaders are the shader module's (nreGLShaders, the device's IGfxShaderBinder).
    ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) override;
    void Shader_Free(ZAV::IShaderHandle* shader) override;
    // Setting a shader only changes the batch's current one; the program is used for what the
    // batch draws after it.
    void Shader_Set(ZAV::IShaderHandle* shader) override { batch_.SetShader(shader); }
    void Shader_SetDefault(ZAV::IShaderHandle* shader) override;
    void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second) override;
    void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) override;
    void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                 const float* matrix) override;
    // As a set, registering a quad twice keeps one entry, and unregistering an unknown quad does
    // nothing.
    void Shader_RegisterQuad(nreQuad* quad) override { registeredQuads_.insert(quad); }
    void Shader_UnregisterQuad(nreQuad* quad) override { registeredQuads_.erase(quad); }
    void Shader_ResetRegisteredQuads() override;

    // Gives direct access to the GL renderer for code that needs more than the platform calls.
    GfxRenderer& Renderer() { return renderer_; }

private:
    // Built anew from the host's state on each call: sizes, mode flags, aspect quotient and scale
    // factors.
    GfxScreen Screen() override;
    void Present() override;

    InreRendererHost& host_;
    // Declared first, so it is built before the renderer that takes a reference to it.
    nreBatch batch_;
    nreGLShaders shaders_; // outlives the renderer, whose device calls it
    // Declared last of the three parts, so it is destroyed first, while the batch and shader
    // module it calls still exist.
    GfxRenderer renderer_;
    std::set<nreQuad*> registeredQuads_; // not owned: the sprites' quads
};
