/*
 * Exposes the wallpaper and export functions to scripts as global functions, through wrappers that
 * take strings.
 */
#include "Engine/Wallpaper/WallpaperScript.h"

#include "Engine/Wallpaper/ResourceExport.h"
#include "Engine/Wallpaper/Wallpaper.h"
#include "Scripting/Binding/Binding.h"

#include <string>

namespace ZAV {

namespace {

// Scripts pass strings, so each wrapper turns them into paths with FS::ToPath before calling the
// path-based function.
bool SaveResourceIntoDocumetsFolderStr(const std::string& source, const std::string& fileName)
{
    return SaveResourceIntoDocumetsFolder(FS::ToPath(source), FS::ToPath(fileName));
}

void SetSystemWallpaperStr(const std::string& source, bool alsoSaveToDocuments, const std::string& fileName)
{
    SetSystemWallpaper(FS::ToPath(source), alsoSaveToDocuments, FS::ToPath(fileName));
}

} // namespace

void RegisterWallpaperScript(lua_State* state)
{
    Lua::Function(state, "SaveResourceIntoDocumetsFolder", &SaveResourceIntoDocumetsFolderStr);
    Lua::Function(state, "SetSystemWallpaper", &SetSystemWallpaperStr);
}

} // namespace ZAV
