#include "Engine/QuitSteps.h"

#include "Engine/StepPause.h"
#include "core/NRE.h"

#include <unistd.h>

#include <string>

namespace ZAV {

#ifdef ZAV_TEST_SEAMS
namespace {

constexpr const char* kQuitPauseVariable = "ZAV_TEST_QUIT_PAUSE";

} // namespace
#endif

void PassQuitStep([[maybe_unused]] std::string_view step, [[maybe_unused]] NRE* nre)
{
#ifdef ZAV_TEST_SEAMS
    const std::string file = StepPauseFile(kQuitPauseVariable, step);
    if (file.empty())
        return;
    // The frames shown so far are on the screen before the display may go: the loss is met by
    // what the step does next, never by a frame of the game's still on its way.
    if (nre != nullptr)
        (void)nre->Gfx_GetRenderedQuadCount();
    if (!PauseUntilFileRemoved(file))
        return;
    if (nre != nullptr && ::access((file + ".frame").c_str(), F_OK) == 0 && nre->Gfx_BeginScene())
        nre->Gfx_EndScene();
    WaitWhileFileExists(file + ".hold");
#endif
}

} // namespace ZAV
