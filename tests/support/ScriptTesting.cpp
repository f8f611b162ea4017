/*
 * Provides Lua helpers for tests: one runs a chunk and turns errors into test failures, the other
 * reads a global through tostring. Both put the stack back the way they found it.
 */
#include "support/ScriptTesting.h"

#include <lua.hpp>

#include <gtest/gtest.h>

namespace ZAV::Test {

void RunScript(lua_State* state, const std::string& text)
{
    // The saved top is restored on both paths, which drops the error message or any leftovers.
    const int top = lua_gettop(state);
    // The call runs only if loading succeeded. Either failure leaves its message on the top of the
    // stack.
    if (luaL_loadbuffer(state, text.data(), text.size(), "test") != 0 || lua_pcall(state, 0, 0, 0) != 0) {
        const char* message = lua_tostring(state, -1);
        ADD_FAILURE() << "script failed: " << (message ? message : "(no message)");
    }
    lua_settop(state, top);
}

std::string GlobalText(lua_State* state, const char* name)
{
    const int top = lua_gettop(state);
    // Calls tostring with the global as its one argument, so an unset global reads as "nil".
    // lua_call is unprotected.
    lua_getfield(state, LUA_GLOBALSINDEX, "tostring");
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    lua_call(state, 1, 1);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string result = text ? std::string(text, length) : std::string();
    lua_settop(state, top);
    return result;
}

} // namespace ZAV::Test
