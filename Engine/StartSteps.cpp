/*
 * At each named start step, ends the game if the display connection is gone and, in test builds,
 * holds the step on a pause file while still checking the display.
 */
#include "Engine/StartSteps.h"

#include "Engine/StepPause.h"
#include "core/Linux/nreXConnection.h"

#include <string>

namespace ZAV {

#ifdef ZAV_TEST_SEAMS
namespace {

constexpr const char* kStartPauseVariable = "ZAV_TEST_START_PAUSE";

} // namespace
#endif

void PassStartStep([[maybe_unused]] std::string_view step)
{
    nreEndIfXConnectionLost();
#ifdef ZAV_TEST_SEAMS
    const std::string file = StepPauseFile(kStartPauseVariable, step);
    if (!file.empty())
        PauseUntilFileRemoved(file, [] { nreEndIfXConnectionLost(); });
#endif
}

} // namespace ZAV
