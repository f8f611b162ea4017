#include "Engine/StartSteps.h"

#include "core/Linux/nreXConnection.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace ZAV {

namespace {

constexpr const char* kPauseVariable = "ZAV_TEST_START_PAUSE";
constexpr auto kPauseLook = std::chrono::milliseconds(10);

} // namespace

void PassStartStep(std::string_view step)
{
    nreEndIfXConnectionLost();
    const char* pause = std::getenv(kPauseVariable);
    if (pause == nullptr)
        return;
    const std::string_view asked(pause);
    const std::size_t colon = asked.find(':');
    if (colon == std::string_view::npos || asked.substr(0, colon) != step)
        return;
    const std::string file(asked.substr(colon + 1));
    std::ofstream{file};
    while (::access(file.c_str(), F_OK) == 0) {
        std::this_thread::sleep_for(kPauseLook);
        nreEndIfXConnectionLost();
    }
}

} // namespace ZAV
