/*
 * Opens the engine instance the benchmarks draw in and runs the sprite benchmarks: OpenBenchWindow
 * picks the renderer factory, sets the window states and initiates the system, and RunSpriteSizes
 * reads the sprite count, opens the window with fps 0 and runs the caller's scene with side 64,
 * then with side 4.
 */
#include "BenchWindow.h"

#include "core/Linux/Gfx/GfxRenderer.h"
#include "core/Linux/Gfx/GfxThreadedRenderer.h"
#include "core/Linux/NRE_Impl.h"
#include "core/NRE.h"
#include "core/NRE_Instance.h"
#include "System/Linux/HeapPolicy.h"

#include <cstdio>
#include <cstdlib>

using namespace ZAV;

namespace {
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
} // namespace

NRE* OpenBenchWindow(const char* program, int fps, bool ownGl)
{
    // The game's heap policy: the figures are the game's.
    (void)System::FixOwnPagesThreshold();
    // Installed before NRE_Create so that the instance made next gets this renderer.
    NRE_Impl::InstallFactory(ownGl ? &GfxRenderer::Create : &GfxThreadedRenderer::Create);
    NRE* nre = NRE_Create();
    if (nre == nullptr)
        return nullptr;
    nre->System_SetStateBool(nreBoolState::Windowed, true);
    nre->System_SetStateInt(nreIntState::WindowWidth, kScreenWidth);
    nre->System_SetStateInt(nreIntState::WindowHeight, kScreenHeight);
    nre->System_SetStateInt(nreIntState::Fps, fps);
    nre->System_SetStateBool(nreBoolState::DontSuspend, true);
    // On failure the instance is released here, so a null result leaves the caller nothing to
    // free.
    if (!nre->System_Initiate()) {
        std::fprintf(stderr, "%s: no window with a GL 3.3 context\n", program);
        nre->System_Release();
        return nullptr;
    }
    return nre;
}

int RunSpriteSizes(const char* program, int argc, char** argv, BenchSceneRun runScene, bool ownGl)
{
    constexpr int DefaultCount = 10000;
    // atoi gives 0 for text that is not a number, so such an argument runs the scenes with no
    // sprites; only negative counts are rejected.
    const int count = argc > 1 ? std::atoi(argv[1]) : DefaultCount;
    if (count < 0) {
        std::fprintf(stderr, "usage: %s [N]\n", program);
        return 2;
    }
    NRE* nre = OpenBenchWindow(program, 0, ownGl);
    if (nre == nullptr)
        return 1;
    // The 4 x 4 scene runs only when the 64 x 64 scene succeeded; the instance is released either
    // way before the exit code is chosen.
    const bool ok = runScene(*nre, 64, count) && runScene(*nre, 4, count);
    nre->System_Release();
    return ok ? 0 : 1;
}
