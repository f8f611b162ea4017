#pragma once

#include "core/Linux/Gfx/GfxRenderThread.h"
#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/InreRenderer.h"
#include "core/nreQuad.h"

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// The GL renderer on a thread of its own. While the device exists the render thread holds the
// window's GL context and runs every drawing call, in the order the game made them; the game's
// thread records a frame's calls and hands them over at the scene's end, then goes on with the
// next frame while the driver draws and shows this one. At most one frame shown on the window is
// in flight: the end of a scene on the window waits until the frame before it is on screen.
//
// Calls that answer something (a render target, a shader, the viewport) wait until everything
// recorded before them has run. Textures are made, measured and read on the calling thread as
// before (the texture table is thread-safe and GL objects follow on the render thread when they
// are drawn); a texture written by the game's thread waits for the frames that draw its old
// pixels, and a texture freed goes after the drawing recorded before it. Before the device
// exists and after it goes, every call runs at once on the calling thread. The render thread
// takes the texture lock to upload: no caller may hold it across a call that waits.
//
// The game's thread is the one that made the device (Gfx_Init): it alone records, and every
// call but the texture table's is its own. Textures may be freed, locked and written from any
// thread at any time, the render thread's start and stop included.
//
// A call that answers something throws what the renderer threw, on the calling thread, as a
// direct call would. A call that answers nothing has returned before it runs: the first one that
// threw since is thrown again at the end of the next scene, where the render pass that recorded
// it hears of it.
class GfxThreadedRenderer : public InreRenderer, private InreRendererHost {
public:
    // prepareThread, when given, runs first on the render thread (crash reports need the
    // thread's own signal stack).
    explicit GfxThreadedRenderer(InreRendererHost& host, void (*prepareThread)() = nullptr);
    ~GfxThreadedRenderer() override;
    GfxThreadedRenderer(const GfxThreadedRenderer&) = delete;
    GfxThreadedRenderer& operator=(const GfxThreadedRenderer&) = delete;

    // The factory NRE_Impl::InstallFactory takes.
    static std::unique_ptr<InreRenderer> Create(InreRendererHost& host);

    // Whether the drawing runs on the render thread now (false when the host has no window or
    // the thread could not take the context: then it runs on the calling thread, as before).
    // The game thread's own.
    bool IsThreaded() const { return threaded_; }

    bool Gfx_Init() override;
    void Gfx_Done() override;
    bool IsSceneOpen() override;
    void OnWindowModeChanged() override;
    void OnSamplerStateChanged() override;
    void RunWithContext(const std::function<void()>& work) override;
    void PostWithContext(std::function<void()> work) override;
    void AbandonDrawing() override { thread_.Abandon(); }

    void System_SaveScreenshot(const std::wstring& fileName) override;
    void System_InitWorkerThread() override { renderer_->System_InitWorkerThread(); }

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
    void Gfx_ResetClipping(bool skipLetterbox) override;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
    nreRect Gfx_GetViewportRect() override;
    int Gfx_GetRenderedQuadCount() override;
    bool Gfx_HasDevice() override;
    bool Gfx_IsDeviceLost() override { return false; }
    void Gfx_SetTexture(nreTexture tex) override;
    void Gfx_FlushBatch(bool endScene) override;
    void Gfx_SetBlendMode(int blend) override;

    nreRenderTarget* Target_Create(int width, int height) override;
    void Target_Free(nreRenderTarget* target) override;
    nreTexture Target_GetTexture(nreRenderTarget* target) override { return renderer_->Target_GetTexture(target); }

    nreTexture Texture_Create(int width, int height) override { return renderer_->Texture_Create(width, height); }
    nreTexture Texture_Load(const std::wstring& path, bool mipmaps) override
    {
        return UploadedAhead(renderer_->Texture_Load(path, mipmaps));
    }
    nreTexture Texture_LoadFromMemory(const uint8_t* data, uint64_t size, bool mipmaps) override
    {
        return UploadedAhead(renderer_->Texture_LoadFromMemory(data, size, mipmaps));
    }
    void Texture_Free(nreTexture tex) override;
    int Texture_GetWidth(nreTexture tex, bool imageSize) override
    {
        return renderer_->Texture_GetWidth(tex, imageSize);
    }
    int Texture_GetHeight(nreTexture tex, bool imageSize) override
    {
        return renderer_->Texture_GetHeight(tex, imageSize);
    }
    uint32_t* Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width, int height,
                           int* pitch) override;
    void Texture_Unlock(nreTexture tex) override
    {
        renderer_->Texture_Unlock(tex);
        UploadedAhead(tex);
    }

    ZAV::IShaderHandle* Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase) override;
    void Shader_Free(ZAV::IShaderHandle* shader) override;
    void Shader_Set(ZAV::IShaderHandle* shader) override;
    void Shader_SetDefault(ZAV::IShaderHandle* shader) override;
    void Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value, int second) override;
    void Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value) override;
    void Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                 const float* matrix) override;
    // The registry of sprites' quads is the game's memory and the game thread's alone.
    void Shader_RegisterQuad(nreQuad* quad) override { renderer_->Shader_RegisterQuad(quad); }
    void Shader_UnregisterQuad(nreQuad* quad) override { renderer_->Shader_UnregisterQuad(quad); }
    void Shader_ResetRegisteredQuads() override { renderer_->Shader_ResetRegisteredQuads(); }

private:
    // InreRendererHost, as the GL renderer sees it: on the render thread the window states are
    // the copies the game thread last handed over with the calls.
    SDL_Window* GetSdlWindow() const override { return host_.GetSdlWindow(); }
    SDL_GLContext GetGlContext() const override { return host_.GetGlContext(); }
    void PresentFrame() override { host_.PresentFrame(); }
    nreRendererState RendererState() override;
    bool DrawsQuadOutlines() override;
    std::recursive_mutex& TextureLock() override { return host_.TextureLock(); }
    nreResourceReader& Resources() override { return host_.Resources(); }

    void StartThread();
    void StopThread();
    void AdoptTexturesOnThisThread();
    bool OnGameThread();
    // Waits for the ticket; the host hears when it never comes.
    void Wait(uint64_t ticket);
    void Drain() { Wait(thread_.Submit()); }
    // Hands the window states over when they changed since the last time.
    void ShareState();
    void ShareOutlines();
    // Textures other threads freed while the thread ran go after what is recorded so far.
    void PostPendingFrees();
    // Until the first frame is handed over, a texture the game's thread loaded or wrote is
    // uploaded on the render thread at once, while the game goes on starting, instead of when
    // the first frame draws it. Answers tex.
    nreTexture UploadedAhead(nreTexture tex);

    // Runs call on the render thread after what is recorded, or at once when there is none.
    template <class F>
    void Post(F&& call)
    {
        if (threaded_)
            thread_.Recording().Add(std::forward<F>(call));
        else
            call();
    }

    // Runs call on the render thread and answers its result once it has run; what it throws is
    // thrown here.
    template <class F>
    auto Call(F&& call) -> decltype(call())
    {
        using Result = decltype(call());
        if (!threaded_)
            return call();
        ShareState();
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            thread_.Recording().Add([&call, &failure] {
                try {
                    call();
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            Drain();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<Result> result;
            thread_.Recording().Add([&call, &result, &failure] {
                try {
                    result.emplace(call());
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            Drain();
            if (failure)
                std::rethrow_exception(failure);
            return result ? std::move(*result) : Result{};
        }
    }

    InreRendererHost& host_;
    std::unique_ptr<GfxRenderer> renderer_;
    GfxRenderThread thread_;
    std::unique_ptr<nreVertex[]> staging_; // what a caller of Gfx_StartBatch writes into

    // The game thread's own.
    bool threaded_ = false;
    bool hasDevice_ = false;
    bool sceneOpen_ = false;
    nreRenderTarget* sceneTarget_ = nullptr;
    std::unordered_set<nreRenderTarget*> targets_;
    uint64_t shownTicket_ = 0; // the last frame handed over that ends on the window
    // From the thread's start to the first frame handed over; read by any thread that unlocks.
    std::atomic<bool> uploadingAhead_{false};
    int stagedType_ = 0; // of the open Gfx_StartBatch; 0: none
    std::optional<nreRendererState> sharedState_;
    bool sharedOutlines_ = false;

    // The render thread's own.
    nreRendererState state_;
    bool outlines_ = false;
    nreVertex* batchVertices_ = nullptr;
    int batchCapacity_ = 0;

    void (*prepareThread_)() = nullptr;

    // Shared with the threads that free and write textures.
    std::mutex sharedMutex_;
    std::thread::id gameThread_; // the one that made the device
    // The render thread runs: frees from other threads wait for the game's thread to hand them
    // over after what it recorded.
    bool deferFrees_ = false;
    std::vector<nreTexture> pendingFrees_;
};
