#pragma once

struct lua_State;

namespace ZAV {

// The script globals "SaveResourceIntoDocumetsFolder" (source, fileName) and
// "SetSystemWallpaper" (source, alsoSaveToDocuments, fileName); paths are UTF-8.
void RegisterWallpaperScript(lua_State* state);

} // namespace ZAV
