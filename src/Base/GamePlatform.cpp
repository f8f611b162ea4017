#include "src/Base/GamePlatform.h"

#include "System/Linux/CrashSignalHandler.h"
#include "System/Linux/GfxAdapterProbe.h"
#include "System/Linux/HeapPolicy.h"
#include "System/Linux/ProgramImages.h"
#include "System/Linux/SystemTraits.h"
#include "core/Linux/Gfx/GfxThreadedRenderer.h"
#include "core/Linux/NRE_Impl.h"
#include "core/NRE_Instance.h"
#include "src/Base/GlxAdapterProbe.h"

#include <cstdlib>
#include <string_view>

namespace ZAV {

namespace {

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
    // Before the log exists; an allocator that refuses keeps its own policy, which still works.
    (void)System::FixOwnPagesThreshold();
    NRE_SetImplFactory(&MakeGamePlatform);
    // On X the driver is asked through a connection of its own, so the system report's worker can
    // do it while the window opens; elsewhere through SDL, on the main thread.
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (display != nullptr && *display != '\0' && (driver == nullptr || std::string_view(driver) == "x11"))
        System::SetGraphicsAdapterInfoProvider(&GlxProbeAdapter, true);
    else
        System::SetGraphicsAdapterInfoProvider(&GfxProbeAdapter);
}

} // namespace ZAV
