#include "Engine/Animation/AnimationServices.h"

namespace ZAV {

namespace {

SAnimationServices& Services()
{
    static SAnimationServices services;
    return services;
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
