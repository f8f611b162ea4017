#pragma once

#include "core/NRE.h"
#include "core/NRE_Instance.h"

#include <string>

// The platform's settings file and states as the game manager reads and writes them; without a
// platform instance (tools, tests of the players alone) reads give the defaults and writes do
// nothing.
namespace ZAV::GameManagerPlatform {

inline int ReadSettingInt(const char* section, const char* key, int defaultValue = 0) {
    NRE* nre = NRE_GetInstance();
    return nre ? nre->Ini_GetInt(section, key, defaultValue) : defaultValue;
}

inline void WriteSettingInt(const char* section, const char* key, int value) {
    if (NRE* nre = NRE_GetInstance())
        nre->Ini_SetInt(section, key, value);
}

inline bool GetState(nreBoolState state, bool defaultValue) {
    NRE* nre = NRE_GetInstance();
    return nre ? nre->System_GetStateBool(state) : defaultValue;
}

inline void SetState(nreBoolState state, bool value) {
    if (NRE* nre = NRE_GetInstance())
        nre->System_SetStateBool(state, value);
}

inline bool IsWindowed() {
    return GetState(nreBoolState::Windowed, false);
}

} // namespace ZAV::GameManagerPlatform
