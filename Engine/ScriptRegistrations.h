#pragma once

#include "Scripting/ScriptRegistration.h"

#include <array>
#include <cstddef>

namespace ZAV {

constexpr std::size_t kScriptRegistrationCount = 42;

// The registration routines of every module of the engine, in the order that puts each script
// class after its bases; handed to the script manager when the program starts.
const std::array<SScriptRegistration, kScriptRegistrationCount>& GetScriptRegistrations();

} // namespace ZAV
