#pragma once

struct lua_State;

namespace ZAV {

// The engine's own entry in the master registration list: what belongs to no other module. The
// script class "CEngine" (the one engine reaches scripts as "ENGINE"), the lists "vector_string",
// "vector_double" and "vector_vector", the value types "Rect" and "Vector", and the engine's
// global functions: bit arithmetic, files and folders, text splitting, script logging, string
// tables and texture pre-caching.
void RegisterEngineScript(lua_State* L);

} // namespace ZAV
