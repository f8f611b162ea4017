#pragma once

#include <string_view>

namespace ZAV {

// The locations that the widgets' error lines carry.
inline constexpr std::string_view kWidgetObjectModule = "..\\..\\Engine\\Widgets\\WidgetObject";
inline constexpr std::string_view kTextObjectModule = "..\\..\\Engine\\Widgets\\TextObject";
inline constexpr std::string_view kButtonObjectModule = "..\\..\\Engine\\Widgets\\ButtonObject";

} // namespace ZAV
