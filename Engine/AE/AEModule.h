#pragma once

#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

// The locations that the error lines of layers and compositions carry.
inline constexpr std::string_view kAELayerModule = ZAV_LOG_MODULE("Engine/AE/AELayer");
inline constexpr std::string_view kAECompositionModule = ZAV_LOG_MODULE("Engine/AE/AEComposition");

} // namespace ZAV
