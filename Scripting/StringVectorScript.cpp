/*
 * Registers the string list class for scripts at most once per state.
 */
#include "Scripting/StringVectorScript.h"

#include "Scripting/ListScript.h"

#include <lua.hpp>

namespace ZAV {

namespace {

constexpr const char* kClassName = "vector_string";

} // namespace

void RegisterStringVectorScript(lua_State* L)
{
    lua_getglobal(L, kClassName);
    // Any non-nil global of that name counts as already registered.
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    RegisterList<std::string>(L, kClassName);
}

} // namespace ZAV
