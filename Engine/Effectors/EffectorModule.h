#pragma once

#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

// The location that the effector's error lines carry.
inline constexpr std::string_view kEffectorModule = ZAV_LOG_MODULE("Engine/Effectors/Effector");

} // namespace ZAV
