#pragma once

#include <string>
#include <vector>

namespace ZAV::Test {

// The lines of logged text without their time of day and without record markers, so that tests
// can compare whole lines. A multi-line message keeps its later lines as they are.
std::vector<std::string> LogLines(const std::string& text);

} // namespace ZAV::Test
