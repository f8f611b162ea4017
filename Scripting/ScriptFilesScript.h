#pragma once

struct lua_State;

namespace ZAV {

// The global "GetLuaFileFromPack", which the engine's "dofile" reads packed scripts with. The
// engine's own registration routine calls this at its place among the engine's functions.
void RegisterScriptFilesScript(lua_State* state);

} // namespace ZAV
