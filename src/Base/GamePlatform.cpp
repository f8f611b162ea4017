#include "src/Base/GamePlatform.h"

#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/HeapPolicy.h"
#include "System/Linux/ProgramImages.h"
#include "System/Linux/SystemTraits.h"
#include "core/Linux/Gfx/GfxDriverFacts.h"
#include "core/Linux/Gfx/GfxThreadedRenderer.h"
#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreEndRequests.h"
#include "core/NRE_Instance.h"

#include <chrono>
#include <cstdlib>

namespace ZAV {

namespace {

// How long the system report's worker waits for the game's device, at most; the engine's end
// stops the wait at once.
constexpr auto kDriverFactsPatience = std::chrono::seconds(10);

// The report's graphics driver is the game's own, read on the game's context once its device
// is made: a second GL context of its own would start a second software rasteriser beside the
// window's while the game starts.
std::optional<System::SGraphicsAdapterInfo> GameGraphicsAdapter()
{
    const std::optional<GfxDriverFacts> facts = GfxAwaitDriverFacts(kDriverFactsPatience);
    if (!facts)
        return std::nullopt;
    return System::SGraphicsAdapterInfo{facts->vendor, facts->renderer, facts->version, facts->maxTextureSize};
}

// The Icon state holds the resource id as text.
SDL_Surface* LoadIcon(const char* name)
{
    return System::LoadProgramImageSurface(std::atoi(name));
}

std::unique_ptr<NRE_ImplCommon> MakeGamePlatform()
{
    auto platform = std::make_unique<NRE_Impl>();
    // The render thread is a thread of the engine: a crash on it must reach the report.
    platform->SetRenderer(std::make_unique<GfxThreadedRenderer>(*platform, &PrepareThreadForCrashReports));
    platform->SetIconLoader(&LoadIcon);
    return platform;
}

} // namespace

void InstallGamePlatform()
{
    // First thing, before any thread starts: a request during the start waits for the loop's
    // first look, which quits. The thread that answers the requests is a thread of the engine.
    nreAnswerEndRequests(&PrepareThreadForCrashReports);
    // Before the log exists; an allocator that refuses keeps its own policy, which still works.
    (void)System::FixOwnPagesThreshold();
    NRE_SetImplFactory(&MakeGamePlatform);
    System::SetGraphicsAdapterInfoProvider(&GameGraphicsAdapter, true, [] { GfxShareDriverFacts(std::nullopt); });
}

} // namespace ZAV
