#pragma once

#include <string_view>

namespace ZAV {

// The location that the object's error lines carry.
inline constexpr std::string_view kObjectModule = "..\\..\\Engine\\Object\\Object";

} // namespace ZAV
