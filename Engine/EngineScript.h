#pragma once

struct lua_State;

namespace ZAV {

// The engine's own entry in the master registration list: what belongs to no other module.
// So far the file functions the engine's "dofile" relies on: "IsFileExistsRaw", "IsFileExists"
// and "GetLuaFileFromPack", so that a script that lies only in a pack runs.
void RegisterEngineScript(lua_State* L);

} // namespace ZAV
