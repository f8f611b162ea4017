#include "Engine/StartSteps.h"

#include "Engine/StepPause.h"
#include "core/Linux/nreXConnection.h"

#include <string>

namespace ZAV {

namespace {

constexpr const char* kStartPauseVariable = "ZAV_TEST_START_PAUSE";

} // namespace

void PassStartStep(std::string_view step)
{
    nreEndIfXConnectionLost();
    const std::string file = StepPauseFile(kStartPauseVariable, step);
    if (!file.empty())
        PauseUntilFileRemoved(file, [] { nreEndIfXConnectionLost(); });
}

} // namespace ZAV
