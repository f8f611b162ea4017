#pragma once

struct lua_State;

namespace ZAV {

// The script class "CMovieObject" (base "CObject") and the global functions
// "CreateMovieObject" and "CreateRawMovieObject".
void RegisterMovieObjectScript(lua_State* state);

} // namespace ZAV
