#pragma once

struct lua_State;

namespace ZAV {

// The script class "ListboxObject" and the global "CreateListBoxObject" (no arguments).
void RegisterListboxObjectScript(lua_State* state);

} // namespace ZAV
