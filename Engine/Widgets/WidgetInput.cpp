/*
 * Answers key queries from the platform's per-frame input table. Each query goes through
 * WithPlatform, which falls back to false when there is no platform instance.
 */
#include "Engine/Widgets/WidgetInput.h"

#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

namespace ZAV {

bool IsKeyWentDown(int key)
{
    return WithPlatform(false, [key](NRE& platform) { return platform.Input_KeyDown(key); });
}

bool IsKeyWentUp(int key)
{
    return WithPlatform(false, [key](NRE& platform) { return platform.Input_KeyUp(key); });
}

bool IsKeyHeld(int key)
{
    return WithPlatform(false, [key](NRE& platform) { return platform.Input_GetKeyState(key); });
}

} // namespace ZAV
