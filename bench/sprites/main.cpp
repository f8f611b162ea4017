// Sprites per frame through the whole platform: the window at 1366 x 768 without vsync, N
// sprites of one texture drawn turned with RenderEx every frame for five seconds, first 64 x 64
// (the fill rate counts), then 4 x 4 (the CPU side dominates). Prints one line per scene:
// "N=<n> frames=<f> fps=<fps>". Run under Xvfb with Mesa's software OpenGL.
//
//     bench_sprites [N]       N defaults to 10000
#include "BenchWindow.h"
#include "core/InreListener.h"
#include "core/NRE.h"
#include "helpers/nreSprite.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr double kSceneSeconds = 5.0;
constexpr int kStepX = 37;
constexpr int kStepY = 91;
constexpr float kAngleStep = 0.01f;
constexpr uint32_t kBackground = 0xFF000000;

using Clock = std::chrono::steady_clock;

// Runs the platform's frame loop for the scene's time, drawing the sprites in every frame.
class CSpriteScene : public InreListener {
public:
    CSpriteScene(NRE& nre, ZAV::nreSprite& sprite, int count) : nre_(nre), sprite_(sprite), count_(count) {}

    bool FrameFunc() override
    {
        const Clock::time_point now = Clock::now();
        // The window's paint may draw before the first frame: counting starts here.
        if (!started_) {
            started_ = true;
            start_ = now;
            frames_ = 0;
        }
        return std::chrono::duration<double>(now - start_).count() >= kSceneSeconds;
    }

    bool RenderFunc() override
    {
        if (!nre_.Gfx_BeginScene())
            return false;
        nre_.Gfx_Clear(kBackground);
        for (int i = 0; i < count_; ++i) {
            const float x = static_cast<float>((i * kStepX) % kScreenWidth);
            const float y = static_cast<float>((i * kStepY) % kScreenHeight);
            sprite_.RenderEx(x, y, static_cast<float>(i) * kAngleStep);
        }
        nre_.Gfx_EndScene();
        ++frames_;
        return false;
    }

    void Report() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::printf("N=%d frames=%d fps=%.1f\n", count_, frames_, frames_ / seconds);
        std::fflush(stdout);
    }

private:
    NRE& nre_;
    ZAV::nreSprite& sprite_;
    int count_;
    bool started_ = false;
    int frames_ = 0;
    Clock::time_point start_;
};

// An opaque disc on a transparent square, so blending has work to do.
nreTexture MakeTexture(NRE& nre, int side)
{
    nreTexture tex = nre.Texture_Create(side, side);
    if (tex == nullptr)
        return nullptr;
    int pitch = 0;
    uint32_t* pixels = nre.Texture_Lock(tex, false, 0, 0, 0, 0, &pitch);
    if (pixels == nullptr)
        return tex;
    const float centre = static_cast<float>(side) / 2.0f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            const bool inside = dx * dx + dy * dy <= centre * centre;
            pixels[y * pitch + x] = inside ? 0xFF40C0F0u : 0x00000000u;
        }
    }
    nre.Texture_Unlock(tex);
    return tex;
}

bool RunScene(NRE& nre, int side, int count)
{
    const nreTexture tex = MakeTexture(nre, side);
    if (tex == nullptr) {
        std::fprintf(stderr, "bench_sprites: no %d x %d texture\n", side, side);
        return false;
    }
    {
        ZAV::nreSprite sprite(tex, 0, 0, static_cast<float>(side), static_cast<float>(side));
        CSpriteScene scene(nre, sprite, count);
        nre.System_SetStateListener(nreListenerState::Listener, &scene);
        nre.System_Start();
        nre.System_SetStateListener(nreListenerState::Listener, nullptr);
        scene.Report();
    }
    nre.Texture_Free(tex);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return RunSpriteSizes("bench_sprites", argc, argv, RunScene);
}
