#pragma once

#include "core/NRE.h"
#include "helpers/nrePlatformAccess.h"

#include <string>

// The platform's settings file and states as the game manager reads and writes them; without a
// platform instance (tools, tests of the players alone) reads give the defaults and writes do
// nothing.
namespace ZAV::GameManagerPlatform {

inline int ReadSettingInt(const char* section, const char* key, int defaultValue = 0)
{
    return WithPlatform(defaultValue, [&](NRE& nre) { return nre.Ini_GetInt(section, key, defaultValue); });
}

inline void WriteSettingInt(const char* section, const char* key, int value)
{
    WithPlatform([&](NRE& nre) { nre.Ini_SetInt(section, key, value); });
}

inline bool GetState(nreBoolState state, bool defaultValue)
{
    return WithPlatform(defaultValue, [state](NRE& nre) { return nre.System_GetStateBool(state); });
}

inline void SetState(nreBoolState state, bool value)
{
    WithPlatform([=](NRE& nre) { nre.System_SetStateBool(state, value); });
}

inline bool IsWindowed()
{
    return GetState(nreBoolState::Windowed, false);
}

} // namespace ZAV::GameManagerPlatform
