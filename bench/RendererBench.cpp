// Quads per second through the batch and the GL renderer: 10,000 small textured quads per frame
// from one texture, with one blend mode and with blend modes alternating per quad (every quad
// a draw call). Run under Xvfb with Mesa's software OpenGL.
#include "core/Linux/Gfx/GfxRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <mutex>

namespace {

constexpr int Side = 512;
constexpr int QuadsPerFrame = 10000;
constexpr float QuadSize = 4.0f;

class BenchWindow : public IGfxHost {
public:
    BenchWindow()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("bench", 0, 0, Side, Side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_)
            context_ = SDL_GL_CreateContext(window_);
        if (context_)
            SDL_GL_SetSwapInterval(0);
        screen_.windowed = true;
        screen_.windowWidth = screen_.virtualWidth = Side;
        screen_.windowHeight = screen_.virtualHeight = Side;
    }
    ~BenchWindow() override
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Usable() const { return context_ != nullptr; }
    GfxScreen Screen() override { return screen_; }
    void Present() override { SDL_GL_SwapWindow(window_); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GfxScreen screen_;
};

void DrawQuads(benchmark::State& state, bool alternateBlend)
{
    BenchWindow window;
    if (!window.Usable()) {
        state.SkipWithError("no window with a GL 3.3 context");
        return;
    }
    nreBatch batch;
    std::recursive_mutex lock;
    GfxRenderer renderer(window, batch, lock);
    if (!renderer.Init(true, 1)) {
        state.SkipWithError("no GL device");
        return;
    }
    nreTexture tex = renderer.Textures().Create(32, 32);
    nreQuad quad;
    quad.tex = tex;
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (auto _ : state) {
        renderer.BeginScene(nullptr);
        renderer.Clear(0xFF000000, nullptr);
        for (int i = 0; i < QuadsPerFrame; ++i) {
            const float x = float(i % 100) * 5;
            const float y = float(i / 100) * 5;
            for (int c = 0; c < 4; ++c) {
                quad.v[c].x = x + (c == 1 || c == 2 ? QuadSize : 0);
                quad.v[c].y = y + (c >= 2 ? QuadSize : 0);
                quad.v[c].z = 0.5f;
                quad.v[c].col = 0xFFFFFFFF;
                quad.v[c].tx = us[c];
                quad.v[c].ty = vs[c];
            }
            quad.blend = alternateBlend && (i & 1) ? 0 : NRE_BLEND_DEFAULT;
            batch.RenderQuad(quad);
        }
        renderer.EndScene();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations() * QuadsPerFrame);
    state.counters["draws/frame"] =
        benchmark::Counter(double(renderer.Device().DrawCalls()) / double(state.iterations()));
    renderer.Done();
}

void BM_QuadsOneBlend(benchmark::State& state)
{
    DrawQuads(state, false);
}

void BM_QuadsAlternatingBlend(benchmark::State& state)
{
    DrawQuads(state, true);
}

BENCHMARK(BM_QuadsOneBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuadsAlternatingBlend)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
