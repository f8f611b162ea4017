#include "Engine/StepPause.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace ZAV {

namespace {

constexpr auto kStepPauseLook = std::chrono::milliseconds(10);

} // namespace

std::string StepPauseFile(const char* variable, std::string_view step)
{
    const char* pause = std::getenv(variable);
    if (pause == nullptr)
        return {};
    const std::string_view asked(pause);
    const std::size_t colon = asked.find(':');
    if (colon == std::string_view::npos || asked.substr(0, colon) != step)
        return {};
    return std::string(asked.substr(colon + 1));
}

void PauseUntilFileRemoved(const std::string& file, const std::function<void()>& look)
{
    std::ofstream{file};
    WaitWhileFileExists(file, look);
}

void WaitWhileFileExists(const std::string& file, const std::function<void()>& look)
{
    while (::access(file.c_str(), F_OK) == 0) {
        std::this_thread::sleep_for(kStepPauseLook);
        if (look)
            look();
    }
}

} // namespace ZAV
