#pragma once

#include <string_view>

namespace ZAV {

// The locations that the error lines of layers and compositions carry.
inline constexpr std::string_view kAELayerModule = "..\\..\\Engine\\AE\\AELayer";
inline constexpr std::string_view kAECompositionModule = "..\\..\\Engine\\AE\\AEComposition";

} // namespace ZAV
