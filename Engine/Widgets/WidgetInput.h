#pragma once

#include "core/nreKeys.h"

namespace ZAV {

// The platform's key table of the current frame; all false while no platform instance exists.
bool IsKeyWentDown(int key);
bool IsKeyWentUp(int key);
bool IsKeyHeld(int key);

} // namespace ZAV
