// Quads per second through the batch and the GL renderer: 10,000 small textured quads per frame
// from one texture, with one blend mode and with blend modes alternating per quad (every quad
// a draw call), and for comparison with the texture alternating instead. Run under Xvfb with Mesa's software OpenGL.
#include "core/Linux/Gfx/GfxRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <mutex>

namespace {

// Pixel side of the window, also used as the virtual and display size.
constexpr int Side = 512;
// Laid out as 100 columns by 100 rows.
constexpr int QuadsPerFrame = 10000;
// On a 5-pixel grid step, 4-pixel quads leave 1-pixel gaps; 100 × 5 = 500 fits within the
// 512-pixel side.
constexpr float QuadSize = 4.0f;

class BenchWindow : public InreRendererHost {
public:
    BenchWindow()
    {
        // If video cannot start, the context stays null, so Usable is false and the benchmark
        // skips itself.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        // Requests a 3.3 core-profile context, the one the skip message names.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("bench", 0, 0, Side, Side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_)
            context_ = SDL_GL_CreateContext(window_);
        // A swap interval of 0 keeps presenting from waiting for vertical sync.
        if (context_)
            SDL_GL_SetSwapInterval(0);
        // Window, virtual and display sizes are equal with a scale of 1, so quad coordinates map
        // one to one onto pixels.
        state_.windowed = true;
        state_.windowWidth = state_.virtualWidth = state_.displayWidth = Side;
        state_.windowHeight = state_.virtualHeight = state_.displayHeight = Side;
        state_.scales.virtualToWindowX = state_.scales.virtualToWindowY = 1.0f;
    }
    ~BenchWindow() override
    {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        // Balances the InitSubSystem call in the constructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Usable() const { return context_ != nullptr; }
    SDL_Window* GetSdlWindow() const override { return window_; }
    SDL_GLContext GetGlContext() const override { return context_; }
    void PresentFrame() override { SDL_GL_SwapWindow(window_); }
    // Returns a copy of the fixed state filled in by the constructor.
    nreRendererState RendererState() override { return state_; }
    bool DrawsQuadOutlines() override { return false; }
    std::recursive_mutex& TextureLock() override { return lock_; }
    nreResourceReader& Resources() override { return files_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    nreRendererState state_;
    std::recursive_mutex lock_;
    nreNoResources files_;
};

// What differs between odd and even quads: nothing, the blend mode, or the texture.
enum class Alternate { Nothing, Blend, Texture };

void DrawQuads(benchmark::State& state, Alternate alternate)
{
    BenchWindow window;
    if (!window.Usable()) {
        state.SkipWithError("no window with a GL 3.3 context");
        return;
    }
    // The batch collects the quads the renderer draws between BeginScene and EndScene.
    nreBatch batch;
    std::recursive_mutex lock;
    GfxRenderer renderer(window, batch, lock);
    if (!renderer.Init(true, 1)) {
        state.SkipWithError("no GL device");
        return;
    }
    // Two textures, so the Texture variant has one to switch to on odd quads.
    nreTexture textures[2] = {renderer.Textures().Create(32, 32), renderer.Textures().Create(32, 32)};
    nreQuad quad;
    // Texture coordinates by corner: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    // The first frame compiles Mesa's shader variants for each state; it is not measured.
    auto frame = [&] {
        renderer.BeginScene(nullptr);
        renderer.Clear(0xFF000000, nullptr);
        for (int i = 0; i < QuadsPerFrame; ++i) {
            // Column and row from the index: i = 250 gives x = 250 and y = 10.
            const float x = float(i % 100) * 5;
            const float y = float(i / 100) * 5;
            for (int c = 0; c < 4; ++c) {
                // Corners 1 and 2 take the right edge, corners 2 and 3 the bottom edge.
                quad.v[c].x = x + (c == 1 || c == 2 ? QuadSize : 0);
                quad.v[c].y = y + (c >= 2 ? QuadSize : 0);
                quad.v[c].z = 0.5f;
                quad.v[c].col = 0xFFFFFFFF;
                quad.v[c].tx = us[c];
                quad.v[c].ty = vs[c];
            }
            const bool odd = (i & 1) != 0;
            // In the Blend variant, odd quads use blend 0 and even ones the default, so the mode
            // changes at every quad.
            quad.blend = alternate == Alternate::Blend && odd ? 0 : NRE_BLEND_DEFAULT;
            quad.tex = textures[alternate == Alternate::Texture && odd ? 1 : 0];
            batch.RenderQuad(quad);
        }
        renderer.EndScene();
    };
    frame();
    // Waits for the warm-up frame's GL work to finish so it does not run into the timed frames.
    glFinish();
    // The warm-up's draw calls are subtracted below, so the counter covers only the timed frames.
    const long warmUpDraws = renderer.Device().DrawCalls();
    for (auto _ : state)
        frame();
    // Waits for the last frames' GL work before the counters are read and the renderer is shut
    // down.
    glFinish();
    state.SetItemsProcessed(state.iterations() * QuadsPerFrame);
    // Average draw calls per timed frame.
    state.counters["draws/frame"] =
        benchmark::Counter(double(renderer.Device().DrawCalls() - warmUpDraws) / double(state.iterations()));
    renderer.Done();
}

void BM_QuadsOneBlend(benchmark::State& state)
{
    DrawQuads(state, Alternate::Nothing);
}

void BM_QuadsAlternatingBlend(benchmark::State& state)
{
    DrawQuads(state, Alternate::Blend);
}

// For comparison: as many draw calls, with the texture changing instead of the blend.
void BM_QuadsAlternatingTexture(benchmark::State& state)
{
    DrawQuads(state, Alternate::Texture);
}

// Wall-clock time, because the calling thread's CPU time would miss GL work done outside it.
BENCHMARK(BM_QuadsOneBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuadsAlternatingBlend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QuadsAlternatingTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
