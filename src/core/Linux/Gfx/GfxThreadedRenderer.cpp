#include "core/Linux/Gfx/GfxThreadedRenderer.h"

#include "core/Linux/Gfx/GfxLog.h"
#include "core/nreBatch.h"

#include <SDL_video.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

GfxThreadedRenderer::GfxThreadedRenderer(InreRendererHost& host, void (*prepareThread)())
    : host_(host),
      renderer_(GfxRenderer::CreateWithOwnBatch(*this)),
      staging_(std::make_unique_for_overwrite<nreVertex[]>(nreBatch::VertexCapacity)),
      prepareThread_(prepareThread)
{
}

GfxThreadedRenderer::~GfxThreadedRenderer()
{
    StopThread();
}

std::unique_ptr<InreRenderer> GfxThreadedRenderer::Create(InreRendererHost& host)
{
    return std::make_unique<GfxThreadedRenderer>(host);
}

// --- The device's life and the thread's -------------------------------------------------------

bool GfxThreadedRenderer::Gfx_Init()
{
    if (threaded_)
        return true;
    {
        std::lock_guard lock(sharedMutex_);
        gameThread_ = std::this_thread::get_id();
    }
    // Made on the calling thread, which holds the context; the thread takes it over after.
    if (!renderer_->Gfx_Init())
        return false;
    hasDevice_ = true;
    StartThread();
    uploadingAhead_ = threaded_;
    // While the game goes on loading, the render thread readies the first frame's drawing.
    if (threaded_)
        PostWithContext([this] { renderer_->WarmUpPipelines(); });
    return true;
}

void GfxThreadedRenderer::Gfx_Done()
{
    StopThread();
    renderer_->Gfx_Done();
    hasDevice_ = false;
    sceneOpen_ = false;
    sceneTarget_ = nullptr;
    targets_.clear();
}

void GfxThreadedRenderer::StartThread()
{
    SDL_Window* const window = host_.GetSdlWindow();
    SDL_GLContext const context = host_.GetGlContext();
    if (window == nullptr || context == nullptr)
        return;
    sharedState_ = host_.RendererState();
    state_ = *sharedState_;
    sharedOutlines_ = outlines_ = host_.DrawsQuadOutlines();
    SDL_GL_MakeCurrent(window, nullptr);
    const bool started = thread_.Start([&] {
        if (prepareThread_)
            prepareThread_();
        if (SDL_GL_MakeCurrent(window, context) != 0) {
            GfxLogError(std::string("The render thread can't take the GL context, drawing stays on the game's "
                                    "thread: ") +
                        SDL_GetError());
            return false;
        }
        AdoptTexturesOnThisThread();
        return true;
    });
    if (!started) {
        SDL_GL_MakeCurrent(window, context);
        return;
    }
    threaded_ = true;
    shownTicket_ = 0;
    // Until here other threads' frees went to the texture table, which keeps them for the thread
    // that holds the context; no drawing recorded before them can use their textures.
    std::lock_guard lock(sharedMutex_);
    deferFrees_ = true;
}

void GfxThreadedRenderer::StopThread()
{
    uploadingAhead_ = false;
    if (!threaded_)
        return;
    {
        std::lock_guard lock(sharedMutex_);
        deferFrees_ = false;
    }
    // No other thread adds to the pending frees from here on: theirs go to the texture table.
    PostPendingFrees();
    SDL_Window* const window = host_.GetSdlWindow();
    const bool stopped = thread_.Stop([window] { SDL_GL_MakeCurrent(window, nullptr); });
    threaded_ = false;
    // A stop is a wait for drawing too: the thread that found the display gone keeps the context.
    if (!stopped)
        host_.DrawingAbandoned();
    SDL_GL_MakeCurrent(window, host_.GetGlContext());
    AdoptTexturesOnThisThread();
    // Logged when thrown; no scene is left to hand it to.
    (void)thread_.TakeFailure();
}

// GL objects of textures are made and deleted on the thread that holds the context.
void GfxThreadedRenderer::AdoptTexturesOnThisThread()
{
    renderer_->Textures().SetMainThread(std::this_thread::get_id());
}

bool GfxThreadedRenderer::OnGameThread()
{
    std::lock_guard lock(sharedMutex_);
    return std::this_thread::get_id() == gameThread_;
}

void GfxThreadedRenderer::Wait(uint64_t ticket)
{
    if (!thread_.WaitFor(ticket))
        host_.DrawingAbandoned();
}

void GfxThreadedRenderer::RunWithContext(const std::function<void()>& work)
{
    Call([&work] { work(); });
}

void GfxThreadedRenderer::PostWithContext(std::function<void()> work)
{
    ShareState();
    Post(std::move(work));
    // Handed over now, not with the next scene: the render thread does it while this one goes on.
    if (threaded_)
        thread_.Submit();
}

// --- Window states -------------------------------------------------------------------------------

nreRendererState GfxThreadedRenderer::RendererState()
{
    return thread_.OnThread() ? state_ : host_.RendererState();
}

bool GfxThreadedRenderer::DrawsQuadOutlines()
{
    return thread_.OnThread() ? outlines_ : host_.DrawsQuadOutlines();
}

void GfxThreadedRenderer::ShareState()
{
    if (!threaded_)
        return;
    nreRendererState now = host_.RendererState();
    if (sharedState_ && *sharedState_ == now)
        return;
    sharedState_ = now;
    thread_.Recording().Add([this, now] { state_ = now; });
}

void GfxThreadedRenderer::ShareOutlines()
{
    if (!threaded_)
        return;
    const bool now = host_.DrawsQuadOutlines();
    if (now == sharedOutlines_)
        return;
    sharedOutlines_ = now;
    thread_.Recording().Add([this, now] { outlines_ = now; });
}

void GfxThreadedRenderer::OnWindowModeChanged()
{
    ShareState();
    Post([this] { renderer_->OnWindowModeChanged(); });
}

void GfxThreadedRenderer::OnSamplerStateChanged()
{
    ShareState();
    Post([this] { renderer_->OnSamplerStateChanged(); });
}

// --- The frame --------------------------------------------------------------------------------------

bool GfxThreadedRenderer::IsSceneOpen()
{
    return threaded_ ? sceneOpen_ : renderer_->IsSceneOpen();
}

bool GfxThreadedRenderer::Gfx_HasDevice()
{
    return threaded_ ? hasDevice_ : renderer_->Gfx_HasDevice();
}

bool GfxThreadedRenderer::Gfx_BeginScene(nreRenderTarget* target)
{
    if (!threaded_)
        return renderer_->Gfx_BeginScene(target);
    PostPendingFrees();
    ShareState();
    // What the renderer will answer, known here: it refuses only a scene already open and a
    // target it did not make (and says why when it runs).
    const bool begins = hasDevice_ && !sceneOpen_ && (target == nullptr || targets_.count(target) != 0);
    thread_.Recording().Add([this, target] { renderer_->Gfx_BeginScene(target); });
    if (begins) {
        sceneOpen_ = true;
        sceneTarget_ = target;
    }
    return begins;
}

void GfxThreadedRenderer::Gfx_EndScene()
{
    if (!threaded_) {
        renderer_->Gfx_EndScene();
        return;
    }
    const bool shown = sceneOpen_ && sceneTarget_ == nullptr;
    thread_.Recording().Add([this] { renderer_->Gfx_EndScene(); });
    sceneOpen_ = false;
    sceneTarget_ = nullptr;
    const uint64_t ticket = thread_.Submit();
    if (shown) {
        uploadingAhead_ = false;
        Wait(shownTicket_);
        shownTicket_ = ticket;
    }
    if (std::exception_ptr failure = thread_.TakeFailure())
        std::rethrow_exception(failure);
}

void GfxThreadedRenderer::Gfx_Clear(uint32_t color, const nreQuad* background)
{
    ShareOutlines();
    std::optional<nreQuad> quad;
    if (background)
        quad = *background;
    Post([this, color, quad] { renderer_->Gfx_Clear(color, quad ? &*quad : nullptr); });
}

void GfxThreadedRenderer::Gfx_RenderQuadOutline(float x1, float y1, float x2, float y2, float x3, float y3,
                                                float x4, float y4, uint32_t color, int blend)
{
    Post([=, this] { renderer_->Gfx_RenderQuadOutline(x1, y1, x2, y2, x3, y3, x4, y4, color, blend); });
}

void GfxThreadedRenderer::Gfx_RenderRectOutline(float x1, float y1, float x2, float y2, uint32_t color, int blend)
{
    Post([=, this] { renderer_->Gfx_RenderRectOutline(x1, y1, x2, y2, color, blend); });
}

void GfxThreadedRenderer::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, int blend,
                                         float z)
{
    Post([=, this] { renderer_->Gfx_RenderLine(x1, y1, x2, y2, color, blend, z); });
}

void GfxThreadedRenderer::Gfx_RenderTriangle(const nreTriangle* triangle)
{
    if (!triangle)
        return;
    Post([this, copy = *triangle] { renderer_->Gfx_RenderTriangle(&copy); });
}

void GfxThreadedRenderer::Gfx_RenderQuad(const nreQuad* quad)
{
    if (!quad)
        return;
    ShareOutlines();
    Post([this, copy = *quad] { renderer_->Gfx_RenderQuad(&copy); });
}

// The caller writes into a staging array of the batch's size; the vertices written follow the
// batch's own start to the render thread with the count.
nreVertex* GfxThreadedRenderer::Gfx_StartBatch(int primType, nreTexture tex, int blend, int* maxPrim)
{
    if (!threaded_)
        return renderer_->Gfx_StartBatch(primType, tex, blend, maxPrim);
    const int capacity = sceneOpen_ && nreBatch::IsKnownType(primType) ? nreBatch::CapacityOf(primType) : 0;
    if (maxPrim)
        *maxPrim = capacity;
    if (capacity == 0)
        return nullptr;
    stagedType_ = primType;
    thread_.Recording().Add([this, primType, tex, blend] {
        batchVertices_ = renderer_->Gfx_StartBatch(primType, tex, blend, &batchCapacity_);
    });
    return staging_.get();
}

void GfxThreadedRenderer::Gfx_FinishBatch(int primCount)
{
    if (!threaded_) {
        renderer_->Gfx_FinishBatch(primCount);
        return;
    }
    const int type = stagedType_;
    stagedType_ = 0;
    const int written = type != 0 ? std::clamp(primCount, 0, nreBatch::CapacityOf(type)) : 0;
    const std::size_t bytes = static_cast<std::size_t>(written) * type * sizeof(nreVertex);
    thread_.Recording().AddWithBytes(
        [this, type, written, primCount](const std::byte* vertices) {
            const int fits = std::min(written, batchCapacity_);
            if (batchVertices_ && fits > 0)
                std::memcpy(static_cast<void*>(batchVertices_), vertices,
                            static_cast<std::size_t>(fits) * type * sizeof(nreVertex));
            renderer_->Gfx_FinishBatch(primCount);
        },
        staging_.get(), bytes);
}

void GfxThreadedRenderer::Gfx_SetClipping(int x, int y, int w, int h, bool skipLetterbox)
{
    Post([=, this] { renderer_->Gfx_SetClipping(x, y, w, h, skipLetterbox); });
}

void GfxThreadedRenderer::Gfx_ResetClipping(bool skipLetterbox)
{
    Post([=, this] { renderer_->Gfx_ResetClipping(skipLetterbox); });
}

void GfxThreadedRenderer::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                                           float vscale)
{
    Post([=, this] { renderer_->Gfx_SetTransform(x, y, dx, dy, rot, hscale, vscale); });
}

nreRect GfxThreadedRenderer::Gfx_GetViewportRect()
{
    return Call([this] { return renderer_->Gfx_GetViewportRect(); });
}

int GfxThreadedRenderer::Gfx_GetRenderedQuadCount()
{
    return Call([this] { return renderer_->Gfx_GetRenderedQuadCount(); });
}

void GfxThreadedRenderer::Gfx_SetTexture(nreTexture tex)
{
    Post([this, tex] { renderer_->Gfx_SetTexture(tex); });
}

void GfxThreadedRenderer::Gfx_FlushBatch(bool endScene)
{
    Post([this, endScene] { renderer_->Gfx_FlushBatch(endScene); });
}

void GfxThreadedRenderer::Gfx_SetBlendMode(int blend)
{
    Post([this, blend] { renderer_->Gfx_SetBlendMode(blend); });
}

void GfxThreadedRenderer::System_SaveScreenshot(const std::wstring& fileName)
{
    Call([this, &fileName] { renderer_->System_SaveScreenshot(fileName); });
}

// --- Targets, textures and shaders ----------------------------------------------------------------

nreRenderTarget* GfxThreadedRenderer::Target_Create(int width, int height)
{
    nreRenderTarget* target = Call([this, width, height] { return renderer_->Target_Create(width, height); });
    if (target)
        targets_.insert(target);
    return target;
}

void GfxThreadedRenderer::Target_Free(nreRenderTarget* target)
{
    targets_.erase(target);
    Post([this, target] { renderer_->Target_Free(target); });
}

void GfxThreadedRenderer::Texture_Free(nreTexture tex)
{
    bool gameThread = false;
    {
        std::lock_guard lock(sharedMutex_);
        gameThread = std::this_thread::get_id() == gameThread_;
        if (!gameThread && deferFrees_) {
            pendingFrees_.push_back(tex);
            return;
        }
    }
    if (!gameThread) {
        // Not recorded: the table keeps it for the thread that holds the context.
        renderer_->Texture_Free(tex);
        return;
    }
    Post([this, tex] { renderer_->Texture_Free(tex); });
}

nreTexture GfxThreadedRenderer::UploadedAhead(nreTexture tex)
{
    if (tex && uploadingAhead_ && OnGameThread() && threaded_)
        PostWithContext([this, tex] { renderer_->Texture_UploadAhead(tex); });
    return tex;
}

void GfxThreadedRenderer::PostPendingFrees()
{
    std::vector<nreTexture> frees;
    {
        std::lock_guard lock(sharedMutex_);
        frees.swap(pendingFrees_);
    }
    for (nreTexture tex : frees)
        Post([this, tex] { renderer_->Texture_Free(tex); });
}

uint32_t* GfxThreadedRenderer::Texture_Lock(nreTexture tex, bool readOnly, int left, int top, int width,
                                            int height, int* pitch)
{
    // Pixels the game's thread writes now are for the frames to come: the ones recorded before
    // are drawn first. (threaded_ is the game thread's: asked only once that is known.)
    if (!readOnly && OnGameThread() && threaded_)
        Drain();
    return renderer_->Texture_Lock(tex, readOnly, left, top, width, height, pitch);
}

ZAV::IShaderHandle* GfxThreadedRenderer::Shader_Load(const std::wstring& vertexBase, const std::wstring& pixelBase)
{
    // Made here and loaded on the render thread, before any call that names it: the game goes on
    // starting while the thread readies its first frame.
    ZAV::IShaderHandle* shader = GfxRenderer::Shader_NewHandle();
    PostWithContext(
        [this, shader, vertexBase, pixelBase] { renderer_->Shader_LoadInto(shader, vertexBase, pixelBase); });
    return shader;
}

void GfxThreadedRenderer::Shader_Free(ZAV::IShaderHandle* shader)
{
    Post([this, shader] { renderer_->Shader_Free(shader); });
}

void GfxThreadedRenderer::Shader_Set(ZAV::IShaderHandle* shader)
{
    Post([this, shader] { renderer_->Shader_Set(shader); });
}

void GfxThreadedRenderer::Shader_SetDefault(ZAV::IShaderHandle* shader)
{
    Post([this, shader] { renderer_->Shader_SetDefault(shader); });
}

void GfxThreadedRenderer::Shader_SetUniformInt(ZAV::IShaderHandle* shader, const std::string& name, int value,
                                               int second)
{
    Post([this, shader, name, value, second] { renderer_->Shader_SetUniformInt(shader, name, value, second); });
}

void GfxThreadedRenderer::Shader_SetUniformFloat(ZAV::IShaderHandle* shader, const std::string& name, float value)
{
    Post([this, shader, name, value] { renderer_->Shader_SetUniformFloat(shader, name, value); });
}

void GfxThreadedRenderer::Shader_SetUniformMatrix(ZAV::IShaderHandle* shader, const std::string& name,
                                                  const float* matrix)
{
    std::optional<std::array<float, 16>> copy;
    if (matrix)
        std::copy(matrix, matrix + 16, copy.emplace().begin());
    Post([this, shader, name, copy] {
        renderer_->Shader_SetUniformMatrix(shader, name, copy ? copy->data() : nullptr);
    });
}
