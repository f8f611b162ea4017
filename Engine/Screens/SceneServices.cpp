#include "Engine/Screens/SceneServices.h"

#include <utility>

namespace ZAV {

namespace {

SSceneServices& Installed()
{
    static SSceneServices services;
    return services;
}

} // namespace

void SetSceneServices(SSceneServices services)
{
    Installed() = std::move(services);
}

const SSceneServices& GetSceneServices()
{
    return Installed();
}

} // namespace ZAV
