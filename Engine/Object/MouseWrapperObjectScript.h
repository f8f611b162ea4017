#pragma once

struct lua_State;

namespace ZAV {

// The script class "CMouseWrapperObject", a "CObject" with no methods of its own.
void RegisterMouseWrapperScript(lua_State* state);

} // namespace ZAV
