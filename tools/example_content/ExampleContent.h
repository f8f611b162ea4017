#pragma once

#include <string>

namespace ZAV::ExampleContent {

constexpr const char* kTool = "example_content";

// Each part writes its files below the example's assets folder and answers false after a message
// on the standard error output.
bool WritePictures(const std::string& assets);
bool WriteSounds(const std::string& assets);

} // namespace ZAV::ExampleContent
