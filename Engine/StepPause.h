#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ZAV {

// The pauses the tests of a display lost during the start or the quit ask for: a variable set to
// "<step>:<file>" pauses the step of that name while the file exists. Only a program built with
// the tests names the variables (ZAV_TEST_SEAMS): a game built for players reads none of them.

// The file the variable names for this step; empty when it names none, or another step.
std::string StepPauseFile(const char* variable, std::string_view step);
// Makes the file, new, and waits until the test removes it, calling `look` between two looks;
// true once it has paused. A file that exists already is left as it is, and the step goes on
// without a pause (false, and the log says so): the pause never empties a file it did not make.
bool PauseUntilFileRemoved(const std::string& file, const std::function<void()>& look = {});
// Waits while the file exists, calling `look` between two looks.
void WaitWhileFileExists(const std::string& file, const std::function<void()>& look = {});

} // namespace ZAV
