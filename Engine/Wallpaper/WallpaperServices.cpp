/*
 * Holds one process-wide set of folder callbacks, which SetWallpaperServices replaces as a whole
 * and the two folder getters read on each call.
 */
#include "Engine/Wallpaper/WallpaperServices.h"

#include "Helpers/NeverDestroyed.h"
#include "System/Linux/SystemUtilities.h"

namespace ZAV {

namespace {

SWallpaperServices& Services()
{
    static CNeverDestroyed<SWallpaperServices> services;
    return *services;
}

} // namespace

void SetWallpaperServices(SWallpaperServices services)
{
    Services() = std::move(services);
}

const SWallpaperServices& GetWallpaperServices()
{
    return Services();
}

boost::filesystem::path GetWallpaperStorageFolder()
{
    const SWallpaperServices& services = Services();
    // With no storage callback set, the answer is an empty path, which callers take to mean there
    // is no storage folder.
    return services.storageFolder ? services.storageFolder() : boost::filesystem::path();
}

boost::filesystem::path GetDocumentsFolder()
{
    const SWallpaperServices& services = Services();
    return services.documentsFolder ? services.documentsFolder() : System::GetMyDocumentsPath();
}

} // namespace ZAV
