#pragma once

#include <string_view>

namespace ZAV {

// The location that the effector's error lines carry.
inline constexpr std::string_view kEffectorModule = "..\\..\\Engine\\Effectors\\Effector";

} // namespace ZAV
