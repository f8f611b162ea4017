#pragma once

#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "core/Linux/NRE_Impl.h"
#include "core/nreQuad.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZAV {
class CObjectManager;
}

namespace ZAV::Test {

// The process's platform instance as the game has it: NRE_Impl with its SDL window and the GL
// renderer on its render thread, made through NRE_Create (so NRE_GetInstance finds it),
// windowed, with a virtual screen the size of the window. Released at the end; the factories
// installed before come back.
class CGLPlatformRig {
public:
    CGLPlatformRig(int width, int height);
    ~CGLPlatformRig();
    CGLPlatformRig(const CGLPlatformRig&) = delete;
    CGLPlatformRig& operator=(const CGLPlatformRig&) = delete;

    // Empty when the window and its GL 3.3 context stand; otherwise why not (the test skips).
    const std::string& Failure() const { return failure_; }
    // The display is there but kept refusing SDL: the test fails rather than skips.
    bool DisplayRefused() const { return displayRefused_; }
    NRE& Nre() { return *nre_; }

    // One frame: begin, clear, the caller's drawing, then the back buffer is read before the
    // scene ends.
    template <typename Draw>
    void Frame(uint32_t clear, Draw draw)
    {
        if (!nre_->Gfx_BeginScene())
            return;
        nre_->Gfx_Clear(clear);
        draw();
        Capture();
        nre_->Gfx_EndScene();
    }
    // One frame of the object tree as the engine draws it, on black: the manager's render pass
    // and the reset of the clipping at its end.
    void ObjectsFrame(CObjectManager& objects);

    // The last frame's pixel (top row 0) as 0xFFRRGGBB.
    uint32_t Pixel(int x, int y) const;
    // A texture of one colour (ARGB).
    nreTexture SolidTexture(int width, int height, uint32_t argb);

private:
    void Capture();

    NRE* nre_ = nullptr;
    InreRenderer* renderer_ = nullptr; // nre_'s
    NRE_ImplFactory previousImpl_ = nullptr;
    NRE_Impl::RendererFactory previousRenderer_ = nullptr;
    int width_;
    int height_;
    std::vector<uint8_t> frame_; // RGBA, top row first
    std::string failure_;
    bool displayRefused_ = false;
};

// A quad over the rectangle with texture coordinates 0 to 1, corners in the batch's order.
nreQuad RigQuad(float x1, float y1, float x2, float y2, uint32_t argb, nreTexture tex = nullptr,
                int blend = NRE_BLEND_DEFAULT);

} // namespace ZAV::Test

#define SKIP_WITHOUT_GL_PLATFORM(rig) \
    do { \
        if ((rig).DisplayRefused()) \
            FAIL() << "the X display refused SDL: " << (rig).Failure(); \
        if (!(rig).Failure().empty()) \
            GTEST_SKIP() << "no GL 3.3 platform: " << (rig).Failure(); \
    } while (0)
