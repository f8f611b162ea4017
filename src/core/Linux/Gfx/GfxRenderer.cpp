/*
 * Drives the OpenGL side of each frame. Init checks the context's version, creates the device and
 * hands it to the batch, and Done takes it all down in reverse order. BeginScene and EndScene
 * bracket the batch, and the state changes in between (clipping, view transform, sampler state)
 * flush the batch first, so queued quads draw under the state they were queued with. Render
 * targets form an owned singly linked list at targets_, and currentTarget_ (null for the back
 * buffer) sets the bounds, projection and viewport every clip uses. Screenshot paths wait in
 * pendingScreenshots_ until a back-buffer scene is flushed or presented.
 */
#include "core/Linux/Gfx/GfxRenderer.h"

#include "core/Linux/Gfx/GfxDriverFacts.h"
#include "core/Linux/Gfx/GfxLog.h"
#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/Linux/LoadImage/ImageData.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

namespace {

// epoxy_gl_version answers major times ten plus minor, so 33 is 3.3 and a 4.6 context's 46 passes;
// the message below splits it back with / 10 and % 10.
constexpr int RequiredGLVersion = 33;

} // namespace

GfxRenderer::GfxRenderer(InreRendererHost& host, nreBatch& batch, std::recursive_mutex& textureLock)
    : host_(host), batch_(batch), shaders_(host.Resources()), textures_(textureLock), device_(textures_)
{
    Connect();
}

// batch_ binds to *ownBatch_ here, which works because ownBatch_ is declared before batch_ and so
// is initialised first; this constructor takes the host's texture lock rather than a caller's.
GfxRenderer::GfxRenderer(InreRendererHost& host, std::unique_ptr<nreBatch> ownBatch)
    : ownBatch_(std::move(ownBatch)),
      host_(host),
      batch_(*ownBatch_),
      shaders_(host.Resources()),
      textures_(host.TextureLock()),
      device_(textures_)
{
    Connect();
}

std::unique_ptr<InreRenderer> GfxRenderer::Create(InreRendererHost& host)
{
    return CreateWithOwnBatch(host);
}

std::unique_ptr<GfxRenderer> GfxRenderer::CreateWithOwnBatch(InreRendererHost& host)
{
    return std::unique_ptr<GfxRenderer>(new GfxRenderer(host, std::make_unique<nreBatch>()));
}

void GfxRenderer::Connect()
{
    device_.SetShaderBinder(&shaders_);
    // Both constructors end here: a released texture is also forgotten by the batch and by the
    // device. The hook captures this, so it can only be run while the renderer lives.
    textures_.SetReleaseHook([this](nreTexture tex) {
        batch_.ForgetTexture(tex);
        device_.ForgetTexture(tex); // also one bound directly (Gfx_SetTexture)
    });
}

GfxRenderer::~GfxRenderer()
{
    Done();
}

bool GfxRenderer::Init(bool textureFilter, int addressMode)
{
    if (HasDevice())
        return true;
    if (epoxy_gl_version() < RequiredGLVersion) {
        GfxLogError("Can't create GL device: OpenGL 3.3 is required, the context has " +
                    std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (!device_.Create(textureFilter, addressMode))
        return false;
    textures_.SetMainThread(std::this_thread::get_id());
    const GfxDriverFacts driver = GfxReadDriverFacts();
    ImageSetMaxSide(std::min<int>(driver.maxTextureSize, ImageMaxSideCeiling));
    GfxShareDriverFacts(driver);

    batch_.SetDevice(&device_);
    batch_.Reset();
    // Cleared before SetClipping, which takes its bounds from currentTarget_: null means the
    // virtual screen size and the bottom-up back-buffer viewport.
    currentTarget_ = nullptr;
    device_.BindFramebuffer(0);
    device_.SetView(GfxMatrix::Identity());
    SetClipping(std::nullopt, true);
    device_.Clear(0);
    return true;
}

void GfxRenderer::Done()
{
    if (!HasDevice()) {
        textures_.ReleaseAll(false);
        return;
    }
    if (batch_.IsOpen())
        batch_.Flush(true);
    // TargetFree unlinks the head on each pass, so the loop ends with targets_ null; it runs
    // before ReleaseAll because TargetFree hands each target's texture back through
    // FreeTargetTexture.
    while (targets_)
        TargetFree(targets_);
    textures_.ReleaseAll(true);
    pendingScreenshots_.clear();
    device_.BindFramebuffer(0);
    device_.Destroy();
    batch_.SetDevice(nullptr);
}

bool GfxRenderer::IsTarget(nreRenderTarget* target) const
{
    for (nreRenderTarget* t = targets_; t; t = t->next)
        if (t == target)
            return true;
    return false;
}

void GfxRenderer::UseTarget(nreRenderTarget* target)
{
    device_.BindFramebuffer(target ? target->framebuffer : 0);
    const GfxScreen screen = Screen();
    const int width = target ? target->width : screen.BackBufferWidth();
    const int height = target ? target->height : screen.BackBufferHeight();
    // Until the caller clips, the whole target in its own pixels.
    device_.SetProjection(GfxClipProjection({0, 0, width, height}, target != nullptr));
    device_.SetViewport(0, 0, width, height);
    device_.SetView(GfxMatrix::Identity());
    currentTarget_ = target;
}

bool GfxRenderer::BeginScene(nreRenderTarget* target)
{
    batch_.ResetStatistics();
    if (!HasDevice())
        return false;
    if (batch_.IsOpen()) {
        GfxLogError("Gfx_BeginScene: Scene is already being rendered");
        return false;
    }
    textures_.ReleaseQueued();
    // The target already current is not set again, so clipping and view transform from the last
    // scene carry over; another target, or the back buffer, gets UseTarget's whole-area state. A
    // non-null target missing from the list fails and keeps the current one.
    if (target != currentTarget_) {
        if (target && !IsTarget(target)) {
            GfxLogError("Gfx_BeginScene: Can't set render target");
            return false;
        }
        UseTarget(target);
    }
    batch_.Begin();
    return true;
}

void GfxRenderer::EndScene()
{
    if (!batch_.IsOpen())
        return;
    batch_.DrawOutlines();
    batch_.Flush(true);
    // Screenshots are read before PresentFrame; a scene drawn into a target neither writes them
    // nor presents.
    if (!currentTarget_) {
        WriteScreenshots();
        host_.PresentFrame();
    }
    textures_.ReleaseQueued();
}

void GfxRenderer::Clear(uint32_t colour, const nreQuad* background)
{
    if (!HasDevice())
        return;
    // Clipping goes back to the whole target or virtual screen, so the clear covers all of it, and
    // it stays that way afterwards.
    SetClipping(std::nullopt, true);
    device_.Clear(colour);
    if (background)
        batch_.RenderQuad(*background);
}

// A software rasteriser compiles the code for a drawing state the first time something is drawn
// with it, tens of milliseconds that would fall on the first frame. Drawn once here with the
// batch's usual state (the default shader and blend, a texture of the usual format) into the back
// buffer, which is cleared after, that code is ready when the first frame comes. Nothing shows:
// no frame is presented in between.
void GfxRenderer::WarmUpPipelines()
{
    if (!HasDevice() || batch_.IsOpen())
        return;
    const nreTexture texture = textures_.Create(1, 1);
    if (texture == nullptr)
        return;
    constexpr float kSide = 8.0f;
    constexpr float kCorners[4][2] = {{0.0f, 0.0f}, {kSide, 0.0f}, {kSide, kSide}, {0.0f, kSide}};
    nreQuad quad;
    for (int corner = 0; corner < 4; ++corner) {
        nreVertex& vertex = quad.v[corner];
        vertex.x = kCorners[corner][0];
        vertex.y = kCorners[corner][1];
        vertex.col = 0xFFFFFFFFu;
        // Texture coordinates run 0 to 1 across the 8-unit side: the corner at (8, 0) gets tx 1,
        // ty 0.
        vertex.tx = kCorners[corner][0] / kSide;
        vertex.ty = kCorners[corner][1] / kSide;
    }
    quad.tex = texture;
    batch_.Begin();
    batch_.RenderQuad(quad);
    batch_.Flush(true);
    Clear(0xFF000000u, nullptr);
    textures_.Free(texture);
}

void GfxRenderer::SetClipping(const GfxClip& wanted, bool skipLetterbox)
{
    if (!HasDevice())
        return;
    const GfxScreen screen = Screen();
    // A target clips within its own pixel size, the back buffer within the virtual screen size.
    const int boundsWidth = currentTarget_ ? currentTarget_->width : screen.virtualWidth;
    const int boundsHeight = currentTarget_ ? currentTarget_->height : screen.virtualHeight;
    const GfxIntRect clip = GfxClipToBounds(wanted, boundsWidth, boundsHeight);
    batch_.Flush(false);
    device_.SetProjection(GfxClipProjection(clip, currentTarget_ != nullptr));
    if (currentTarget_) {
        // A target's first row is its top (see the flipped projection).
        device_.SetViewport(clip.x, clip.y, clip.w, clip.h);
        return;
    }
    const GfxIntRect v = GfxBackBufferViewport(clip, screen, skipLetterbox);
    // GL counts viewport rows from the bottom, the clip from the top: with a back buffer 600 high,
    // v.y 100 and v.h 200 start the viewport at row 600 - 300 = 300.
    device_.SetViewport(v.x, screen.BackBufferHeight() - (v.y + v.h), v.w, v.h);
}

void GfxRenderer::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale)
{
    if (!HasDevice())
        return;
    batch_.Flush(false);
    device_.SetView(GfxViewTransform(x, y, dx, dy, rot, hscale, vscale));
}

GfxIntRect GfxRenderer::ViewportRect()
{
    return GfxDrawingArea(Screen());
}

void GfxRenderer::OnBackBufferChanged()
{
    if (!HasDevice() || batch_.IsOpen())
        return;
    UseTarget(nullptr);
    SetClipping(std::nullopt, true);
}

void GfxRenderer::SetTextureFilter(bool linear)
{
    if (!HasDevice())
        return;
    batch_.Flush(false);
    device_.SetTextureFilter(linear);
}

void GfxRenderer::SetTextureAddressMode(int mode)
{
    if (!HasDevice())
        return;
    batch_.Flush(false);
    device_.SetTextureAddressMode(mode);
}

nreRenderTarget* GfxRenderer::TargetCreate(int width, int height)
{
    nreTexture texture = HasDevice() ? textures_.CreateTargetTexture(width, height) : nullptr;
    if (!texture) {
        GfxLogError("Can't create render target texture");
        return nullptr;
    }
    auto* target = new nreRenderTarget;
    target->width = texture->width;
    target->height = texture->height;
    target->texture = texture;
    glGenFramebuffers(1, &target->framebuffer);
    // Bound only to attach and check the texture; the current target's framebuffer, or 0 for the
    // back buffer, is bound again before the result is acted on, so drawing continues where it
    // was.
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->glName, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, currentTarget_ ? currentTarget_->framebuffer : 0);
    if (!complete) {
        glDeleteFramebuffers(1, &target->framebuffer);
        textures_.FreeTargetTexture(texture);
        delete target;
        GfxLogError("Can't create render target texture");
        return nullptr;
    }
    target->next = targets_;
    targets_ = target;
    return target;
}

void GfxRenderer::TargetFree(nreRenderTarget* target)
{
    // Walking pointers to links unlinks the head like any other node; a target not in the list is
    // left alone.
    for (nreRenderTarget** link = &targets_; *link; link = &(*link)->next) {
        if (*link != target)
            continue;
        *link = target->next;
        // What was queued into the target is drawn before its framebuffer goes, then drawing moves
        // to the back buffer.
        if (currentTarget_ == target) {
            batch_.Flush(false);
            UseTarget(nullptr);
        }
        glDeleteFramebuffers(1, &target->framebuffer);
        textures_.FreeTargetTexture(target->texture);
        delete target;
        return;
    }
}

nreTexture GfxRenderer::TargetGetTexture(nreRenderTarget* target)
{
    return target ? target->texture : nullptr;
}

void GfxRenderer::SaveScreenshot(const std::string& path)
{
    if (!HasDevice())
        return;
    pendingScreenshots_.push_back(path);
    // Inside a back-buffer scene the batch is flushed but kept open, so the picture holds
    // everything queued so far and the scene goes on; otherwise the path waits for the next
    // EndScene on the back buffer.
    if (batch_.IsOpen() && !currentTarget_) {
        batch_.Flush(false);
        WriteScreenshots();
    }
}

bool GfxRenderer::IsScreenshotPending(const std::string& path) const
{
    return std::find(pendingScreenshots_.begin(), pendingScreenshots_.end(), path) != pendingScreenshots_.end();
}

void GfxRenderer::WriteScreenshots()
{
    if (pendingScreenshots_.empty())
        return;
    const GfxScreen screen = Screen();
    const int width = screen.BackBufferWidth();
    const int height = screen.BackBufferHeight();
    // Read once, the same pixels go to every queued path; the list is emptied whatever each write
    // answers.
    const std::vector<uint8_t> rgb = GfxReadFramebufferRGB(width, height);
    for (const std::string& path : pendingScreenshots_)
        GfxWritePNG(path, width, height, rgb);
    pendingScreenshots_.clear();
}
