#pragma once

namespace ZAV {

// The platform's key codes that widgets read.
inline constexpr int kLeftMouseButton = 1;
inline constexpr int kRightMouseButton = 2;
inline constexpr int kShiftKey = 16;
inline constexpr int kCtrlKey = 17;
inline constexpr int kAltKey = 18;
inline constexpr int kLeftArrowKey = 37;
inline constexpr int kUpArrowKey = 38;
inline constexpr int kRightArrowKey = 39;
inline constexpr int kDownArrowKey = 40;

// The platform's key table of the current frame; all false while no platform instance exists.
bool IsKeyWentDown(int key);
bool IsKeyWentUp(int key);
bool IsKeyHeld(int key);

} // namespace ZAV
