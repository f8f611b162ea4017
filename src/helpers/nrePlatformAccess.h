#pragma once

#include "core/NRE_Instance.h"

#include <utility>

namespace ZAV {

// The one way to the platform for code that no owner can hand a reference to (objects that
// scripts make, free drawing and input functions): `use` gets the process's instance by
// reference. The process may have none (tools, tests without a window); then nothing is called,
// and the second form gives `otherwise`, so every caller reads "no platform" the same way.
template <class Use>
void WithPlatform(Use&& use)
{
    if (NRE* platform = NRE_GetInstance())
        std::forward<Use>(use)(*platform);
}

template <class Result, class Use>
Result WithPlatform(Result otherwise, Use&& use)
{
    if (NRE* platform = NRE_GetInstance())
        return std::forward<Use>(use)(*platform);
    return otherwise;
}

} // namespace ZAV
