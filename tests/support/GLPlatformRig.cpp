/*
 * Stands up the game's own platform instance for a test and reads back what it draws. The
 * constructor saves the factories installed before it and installs MakeRigRenderer, so the GL
 * renderer made during System_Initiate is recorded and taken as renderer_. Frame wraps the
 * caller's drawing in a scene, and Capture reads the back buffer through that renderer's context
 * into frame_, top row first. Pixel then answers from the last capture. The destructor releases
 * the instance and puts the saved factories back.
 */
#include "support/GLPlatformRig.h"

#include "Engine/Object/ObjectManager.h"
#include "Engine/Render/RenderClipper.h"
#include "core/Linux/Gfx/GfxThreadedRenderer.h"
#include "support/TestDisplay.h"

#include <epoxy/gl.h>

#include <cstring>

namespace ZAV::Test {

namespace {

// The renderer the factory made last: the rig reads the back buffer on the thread that holds
// the context.
InreRenderer* gRigRenderer = nullptr;

// Records each renderer it makes so the rig can read pixels through it without going through nre_.
std::unique_ptr<InreRenderer> MakeRigRenderer(InreRendererHost& host)
{
    std::unique_ptr<InreRenderer> renderer = GfxThreadedRenderer::Create(host);
    gRigRenderer = renderer.get();
    return renderer;
}

} // namespace

CGLPlatformRig::CGLPlatformRig(int width, int height) : width_(width), height_(height)
{
    // The previous factories are saved before any early return, so the destructor restores them on
    // every path.
    previousImpl_ = NRE_SetImplFactory(nullptr);
    previousRenderer_ = NRE_Impl::InstallFactory(&MakeRigRenderer);
    if (!HasDisplay()) {
        failure_ = "no X display";
        return;
    }
    // A non-empty answer here means a display exists but SDL refused it, so the test fails instead
    // of skipping.
    failure_ = KeepVideoForTheWholeProgram();
    if (!failure_.empty()) {
        displayRefused_ = true;
        return;
    }
    nre_ = NRE_Create();
    if (!nre_) {
        failure_ = "no platform instance";
        return;
    }
    nre_->System_SetStateBool(nreBoolState::Windowed, true);
    for (nreIntState size : {nreIntState::WindowWidth, nreIntState::VirtualWidth})
        nre_->System_SetStateInt(size, width);
    for (nreIntState size : {nreIntState::WindowHeight, nreIntState::VirtualHeight})
        nre_->System_SetStateInt(size, height);
    // Construction goes on after this failure; renderer_ is still taken, and it stays null if the
    // factory never ran.
    if (!nre_->System_Initiate() || !nre_->Gfx_HasDevice())
        failure_ = "no window with a GL 3.3 context";
    renderer_ = gRigRenderer;
}

CGLPlatformRig::~CGLPlatformRig()
{
    if (nre_)
        nre_->System_Release();
    // Cleared so that no later code reaches a renderer released with this instance.
    gRigRenderer = nullptr;
    NRE_Impl::InstallFactory(previousRenderer_);
    NRE_SetImplFactory(previousImpl_);
}

void CGLPlatformRig::Capture()
{
    // Queued quads are flushed first so the read back buffer holds everything drawn this frame.
    static_cast<NRE_Impl*>(nre_)->Gfx_FlushBatch(false);
    const size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(stride * height_);
    // Pack alignment 1 keeps each returned row exactly width * 4 bytes, matching stride.
    renderer_->RunWithContext([&] {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    });
    frame_.resize(bottomUp.size());
    // GL returns rows bottom first; source row height-1-y goes to row y, so with height 4, GL row
    // 3 becomes frame row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(frame_.data() + stride * y, bottomUp.data() + stride * (height_ - 1 - y), stride);
}

void CGLPlatformRig::ObjectsFrame(CObjectManager& objects)
{
    Frame(0xFF000000u, [&objects] {
        objects.Render();
        ResetRenderClipping();
    });
}

uint32_t CGLPlatformRig::Pixel(int x, int y) const
{
    if (frame_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* p = frame_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    // Bytes are R, G, B, A and alpha is replaced by 0xFF: bytes 10 20 30 80 give 0xFF102030.
    return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

nreTexture CGLPlatformRig::SolidTexture(int width, int height, uint32_t argb)
{
    nreTexture tex = nre_->Texture_Create(width, height);
    int pitch = 0;
    // pitch is used as a count of uint32_t pixels per row; if the lock fails, the texture is
    // returned unfilled.
    uint32_t* pixels = nre_->Texture_Lock(tex, false, 0, 0, 0, 0, &pitch);
    if (!pixels)
        return tex;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * pitch + x] = argb;
    nre_->Texture_Unlock(tex);
    return tex;
}

nreQuad RigQuad(float x1, float y1, float x2, float y2, uint32_t argb, nreTexture tex, int blend)
{
    nreQuad q;
    // Corners run top-left, top-right, bottom-right, bottom-left, with u and v following the same
    // order at depth 0.5.
    const float xs[4] = {x1, x2, x2, x1};
    const float ys[4] = {y1, y1, y2, y2};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].z = 0.5f;
        q.v[i].col = argb;
        q.v[i].tx = us[i];
        q.v[i].ty = vs[i];
    }
    q.tex = tex;
    q.blend = blend;
    return q;
}

} // namespace ZAV::Test
