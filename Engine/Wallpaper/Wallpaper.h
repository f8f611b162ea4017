#pragma once

#include "src/FileSystem.h"

namespace ZAV {

// The name of the wallpaper's copy in the storage folder, whatever the picture's format. Each
// call replaces it; it stays after the game ends, since the desktop keeps showing it.
constexpr const char* kWallpaperFileName = "Wallpaper.jpg";

// Copies the picture (on disk or in a pack) into the storage folder and makes that copy the
// desktop wallpaper where the desktop allows it; with alsoSaveToDocuments it is also exported
// as SaveResourceIntoDocumetsFolder(source, fileName) does.
void SetSystemWallpaper(const FS::Path& source, bool alsoSaveToDocuments, const FS::Path& fileName);

} // namespace ZAV
