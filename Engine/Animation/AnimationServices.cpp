/*
 * Holds one process-wide SAnimationServices, which the engine replaces whole and the script
 * factories read; the holder is never destroyed.
 */
#include "Engine/Animation/AnimationServices.h"

#include "Helpers/NeverDestroyed.h"

namespace ZAV {

namespace {

SAnimationServices& Services()
{
    static CNeverDestroyed<SAnimationServices> services;
    return *services;
}

} // namespace

void SetAnimationServices(SAnimationServices services)
{
    Services() = std::move(services);
}

const SAnimationServices& GetAnimationServices()
{
    return Services();
}

} // namespace ZAV
