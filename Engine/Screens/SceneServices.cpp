/*
 * Holds the one process-wide SSceneServices, built on first use and never destroyed; a set
 * replaces it whole, and reads before any set see the defaults.
 */
#include "Engine/Screens/SceneServices.h"

#include "Helpers/NeverDestroyed.h"

#include <utility>

namespace ZAV {

namespace {

SSceneServices& Installed()
{
    static CNeverDestroyed<SSceneServices> services;
    return *services;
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
