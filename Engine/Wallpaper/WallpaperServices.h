#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>

namespace ZAV {

// The folders the wallpaper and the export write to. The engine sets the storage folder at
// start-up; the documents folder is the user's (System::GetMyDocumentsPath) unless replaced.
// An empty answer means there is no such folder.
struct SWallpaperServices {
    std::function<boost::filesystem::path()> storageFolder;
    std::function<boost::filesystem::path()> documentsFolder;
};

void SetWallpaperServices(SWallpaperServices services);
const SWallpaperServices& GetWallpaperServices();

// The folders as the services answer them.
boost::filesystem::path GetWallpaperStorageFolder();
boost::filesystem::path GetDocumentsFolder();

} // namespace ZAV
