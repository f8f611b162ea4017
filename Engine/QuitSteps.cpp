#include "Engine/QuitSteps.h"

#include "core/NRE.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace ZAV {

namespace {

constexpr const char* kPauseVariable = "ZAV_TEST_QUIT_PAUSE";
constexpr auto kPauseLook = std::chrono::milliseconds(10);

bool FileExists(const std::string& file)
{
    return ::access(file.c_str(), F_OK) == 0;
}

void WaitWhileFileExists(const std::string& file)
{
    while (FileExists(file))
        std::this_thread::sleep_for(kPauseLook);
}

} // namespace

void PassQuitStep(std::string_view step, NRE* nre)
{
    const char* pause = std::getenv(kPauseVariable);
    if (pause == nullptr)
        return;
    const std::string_view asked(pause);
    const std::size_t colon = asked.find(':');
    if (colon == std::string_view::npos || asked.substr(0, colon) != step)
        return;
    const std::string file(asked.substr(colon + 1));
    // The frames shown so far are on the screen before the display may go: the loss is met by
    // what the step does next, never by a frame of the game's still on its way.
    if (nre != nullptr)
        (void)nre->Gfx_GetRenderedQuadCount();
    std::ofstream{file};
    WaitWhileFileExists(file);
    if (nre != nullptr && FileExists(file + ".frame") && nre->Gfx_BeginScene())
        nre->Gfx_EndScene();
    WaitWhileFileExists(file + ".hold");
}

} // namespace ZAV
