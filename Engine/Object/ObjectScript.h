#pragma once

struct lua_State;

namespace ZAV {

// The script class "CObject" (no constructor: objects come from factories) and the global
// "CreateObject" () and (name, parent).
void RegisterObjectScript(lua_State* state);

} // namespace ZAV
