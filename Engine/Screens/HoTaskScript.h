#pragma once

struct lua_State;

namespace ZAV {

// The script class "CHoTask" and its factories "CreateHoTaskObject" and
// "CreateActionHoTaskObject" (a name, and an image path for an image task). A new task belongs to
// the script until a scene takes it over.
void RegisterHoTaskScript(lua_State* L);

} // namespace ZAV
