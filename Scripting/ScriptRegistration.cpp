#include "Scripting/ScriptRegistration.h"

namespace ZAV {

namespace {

// Constant-initialised, so the engine may hand its list over during static initialisation.
constinit std::span<const SScriptRegistration> handedOver;

} // namespace

void SetScriptRegistrations(std::span<const SScriptRegistration> registrations)
{
    handedOver = registrations;
}

void RegisterScriptClasses(lua_State* state)
{
    for (const SScriptRegistration& registration : handedOver)
        if (registration.routine)
            registration.routine(state);
}

} // namespace ZAV
