#pragma once

#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

// The locations that the widgets' error lines carry.
inline constexpr std::string_view kWidgetObjectModule = ZAV_LOG_MODULE("Engine/Widgets/WidgetObject");
inline constexpr std::string_view kTextObjectModule = ZAV_LOG_MODULE("Engine/Widgets/TextObject");
inline constexpr std::string_view kButtonObjectModule = ZAV_LOG_MODULE("Engine/Widgets/ButtonObject");

} // namespace ZAV
