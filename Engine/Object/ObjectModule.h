#pragma once

#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

// The location that the object's error lines carry.
inline constexpr std::string_view kObjectModule = ZAV_LOG_MODULE("Engine/Object/Object");

} // namespace ZAV
