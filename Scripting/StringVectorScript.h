#pragma once

#include "Scripting/Binding/LiveObject.h"

#include <string>
#include <vector>

struct lua_State;

namespace ZAV {

// The script class "vector_string": a list of strings that scripts build and hand to the engine
// (group lists) or read from it (a task's object names, the engine's own list). Indices count
// from 0. Registered once, by the first routine that needs it.
void RegisterStringVectorScript(lua_State* L);

} // namespace ZAV

// Lists the engine hands out are parts of their owners and die with them.
template <>
inline constexpr bool ZAV::Lua::kWithoutLiveness<std::vector<std::string>> = true;
