#pragma once

#include "core/nreHandles.h"
#include "core/nreMath.h"
#include "core/Linux/nreScreenSizes.h"
#include "core/nreResourceReader.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct nreQuad;
struct nreTriangle;
struct nreVertex;
typedef void* SDL_GLContext;

// The numbers the renderer needs to map the virtual screen onto the back buffer.
struct nreScreenScales {
    float virtualToWindowX;
    float virtualToWindowY;
    float virtualToDisplayX;
    float virtualToDisplayY;
    float letterboxScale;
    float letterboxOffsetX;
    float letterboxOffsetY;

    bool operator==(const nreScreenScales&) const = default;
};

// The window and sampler states a renderer draws by, as they are now.
struct nreRendererState : nreScreenSizes {
    nreScreenScales scales{};
    bool textureFilter = false;
    int textureAddressMode = 0;

    bool operator==(const nreRendererState&) const = default;
};

// What a renderer needs of the platform instance that owns its window: the window, its
// context and the one place the back buffer is swapped (PresentFrame; Gfx_EndScene calls it),
// the states it draws by, the texture lock, and a reader of the game's files for textures,
// shaders and screenshot names. Never the platform instance as the engine sees it.
class InreRendererHost {
public:
    virtual ~InreRendererHost() = default;

    virtual SDL_Window* GetSdlWindow() const = 0;
    virtual SDL_GLContext GetGlContext() const = 0;
    // Shows the frame drawn into the back buffer.
    virtual void PresentFrame() = 0;
    virtual nreRendererState RendererState() = 0;
    // Asked at every clear and quad: the debug outlines follow the state at once.
    virtual bool DrawsQuadOutlines() = 0;
    virtual std::recursive_mutex& TextureLock() = 0;
    virtual nreResourceReader& Resources() = 0;
    // On the game's thread, which waited for drawing that will never run: the thread that draws
    // met the display's loss and was abandoned (InreRenderer::AbandonDrawing). The host ends the
    // game as the loss does; when it returns, the caller goes on without the drawing.
    virtual void DrawingAbandoned() {}
};

// The drawing half of the Linux platform instance. NRE_Impl owns the window with its OpenGL 3.3
// core context and the frame loop; a renderer owns everything GL inside that context. NRE_Impl
// hands every drawing operation of NRE to its renderer unchanged (same names, same meaning) and
// calls the hooks below at the points of the window's life where the device has work to do.
class InreRenderer {
public:
    virtual ~InreRenderer() = default;

    // The window and its context exist and the context is current; false fails System_Initiate.
    virtual bool Gfx_Init() = 0;
    // Before the context and the window go; also after a failed Gfx_Init.
    virtual void Gfx_Done() = 0;
    // Between Gfx_BeginScene and Gfx_EndScene: mode and frame-rate changes wait until it closes.
    virtual bool IsSceneOpen() = 0;
    // The window switched between windowed and full screen: the back buffer is now the window
    // size or the display size.
    virtual void OnWindowModeChanged() = 0;
    // TextureFilter or TextureAddressMode changed; the host's state holds the new value.
    virtual void OnSamplerStateChanged() = 0;

    // Runs work with the window's GL context current (on the thread that holds it) and returns
    // once it is done: the host's own GL work (painting the window black, the swap interval)
    // goes through it.
    virtual void RunWithContext(const std::function<void()>& work) { work(); }
    // The same, outside a scene, without waiting for the work: it runs before anything recorded
    // after it, while the calling thread goes on.
    virtual void PostWithContext(std::function<void()> work) { work(); }
    // From any thread, the one that draws included (from a call that will never return, when
    // the display is lost): nothing recorded runs any more, and the calls that wait for drawing
    // (Gfx_Done's stop of the thread that draws included) hand over to the host's
    // DrawingAbandoned instead.
    virtual void AbandonDrawing() {}

    virtual void System_SaveScreenshot(const std::wstring& fileName) = 0;
    virtual void System_InitWorkerThread() = 0;

    virtual bool Gfx_BeginScene(nreRenderTarget* target) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_Clear(uint32_t color, const nreQuad* background) = 0;
    virtual void Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                       float y4, uint32_t color, int blend) = 0;
    virtual void Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend, float z) = 0;
    virtual void Gfx_RenderTriangle(const nreTriangle* triangle) = 0;
    virtual void Gfx_RenderQuad(const nreQuad* quad) = 0;
    virtual nreVertex* Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim) = 0;
    virtual void Gfx_FinishBatch(int primCount) = 0;
    virtual void Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox) = 0;
    virtual void Gfx_ResetClipping(bool skipLetterbox) = 0;
    virtual void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) = 0;
    virtual nreRect Gfx_GetViewportRect() = 0;
    virtual int Gfx_GetRenderedQuadCount() = 0;
    virtual bool Gfx_HasDevice() = 0;
    virtual bool Gfx_IsDeviceLost() = 0;
    virtual void Gfx_SetTexture(nreTexture tex) = 0;
    virtual void Gfx_FlushBatch(bool endScene) = 0;
    virtual void Gfx_SetBlendMode(int blend) = 0;

    virtual nreRenderTarget* Target_Create(int width, int height) = 0;
    virtual void Target_Free(nreRenderTarget* target) = 0;
    virtual nreTexture Target_GetTexture(nreRenderTarget* target) = 0;

    virtual nreTexture Texture_Create(int width, int height) = 0;
    virtual nreTexture Texture_Load(const std::wstring& path, bool mipmaps) = 0;
    virtual nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps) = 0;
    virtual void Texture_Free(nreTexture tex) = 0;
    virtual int Texture_GetWidth(nreTexture tex, bool imageSize) = 0;
    virtual int Texture_GetHeight(nreTexture tex, bool imageSize) = 0;
    virtual uint32_t* Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                                   int* pitch) = 0;
    virtual void Texture_Unlock(nreTexture tex) = 0;

    virtual ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) = 0;
    virtual void Shader_Free(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_Set(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_SetDefault(ZAV::IShaderHandle* shader) = 0;
    virtual void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value,
                                      int second) = 0;
    virtual void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) = 0;
    virtual void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                         const float* matrix) = 0;
    virtual void Shader_RegisterQuad(nreQuad* quad) = 0;
    virtual void Shader_UnregisterQuad(nreQuad* quad) = 0;
    virtual void Shader_ResetRegisteredQuads() = 0;
};
