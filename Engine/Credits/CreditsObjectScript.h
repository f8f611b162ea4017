#pragma once

struct lua_State;

namespace ZAV {

// The script class "CCreditsObject" (a "CObject" made only by the global "CreateCreditsObject"),
// with its rectangle, fonts, colours, logos, speed, cycling and end actions.
void RegisterCreditsObjectScript(lua_State* state);

} // namespace ZAV
