#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ZAV::Test {

// The lines of logged text without their time of day and without record markers, so that tests
// can compare whole lines. A multi-line message keeps its later lines as they are.
std::vector<std::string> LogLines(const std::string& text);

// How many of the logged lines are error lines.
std::size_t ErrorLineCount(const std::string& text);

} // namespace ZAV::Test
