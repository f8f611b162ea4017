/*
 * Sets the desktop wallpaper by copying the picture to a fixed name in the storage folder and
 * pointing the desktop at that copy, then, when asked, also exports the picture to the documents
 * folder.
 */
#include "Engine/Wallpaper/Wallpaper.h"

#include "Engine/Wallpaper/ResourceExport.h"
#include "Engine/Wallpaper/WallpaperServices.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "System/Linux/DesktopWallpaper.h"

namespace ZAV {

namespace {

constexpr const char* kWallpaperModule = ZAV_LOG_MODULE("Engine/Wallpaper/Wallpaper");

void SetWallpaperFrom(const FS::Path& source)
{
    const FS::Path storage = GetWallpaperStorageFolder();
    // An empty path means the services give no storage folder; in that case nothing is copied or
    // set.
    if (storage.empty()) {
        ReportError(kWallpaperModule, FS::ToString(source) + " - wallpaper not set: there is no storage folder.");
        return;
    }
    const FS::Path target = storage / kWallpaperFileName;
    FS::CreateDirectories(storage);
    // The copy's result is not checked here; whether a picture exists at the target decides what
    // happens next.
    CopyResourceFile(source, target);
    // A copy left by an earlier call is still a picture; without any the desktop would lose its
    // background.
    if (!FS::Exists(target)) {
        ReportError(kWallpaperModule, FS::ToString(source) + " - wallpaper not set: there is no picture to show.");
        return;
    }
    System::SetDesktopWallpaper(target);
}

} // namespace

void SetSystemWallpaper(const FS::Path& source, bool alsoSaveToDocuments, const FS::Path& fileName)
{
    SetWallpaperFrom(source);
    if (alsoSaveToDocuments)
        SaveResourceIntoDocumetsFolder(source, fileName);
}

} // namespace ZAV
