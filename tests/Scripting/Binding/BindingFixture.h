#pragma once

#include "Scripting/Binding/Binding.h"

#include <gtest/gtest.h>

#include <string>

namespace ZAV::Lua::Testing {

// A fresh state with the standard libraries and the binding open; closed after the test.
class CBindingTest : public ::testing::Test {
protected:
    CBindingTest() : L(luaL_newstate())
    {
        luaL_openlibs(L);
        Open(L);
    }

    ~CBindingTest() override
    {
        SetPcallCallback(nullptr);
        SetErrorCallback(nullptr);
        SetCastFailedCallback(nullptr);
        if (L) {
            Close(L);
        }
    }

    // Runs script text: the error message, or an empty string when it ran through.
    std::string Run(const std::string& code)
    {
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
            lua_pop(L, 1);
        }
        return error;
    }

    // The value of a script expression.
    template <class T>
    T Eval(const std::string& expression)
    {
        const std::string error = Run("__result = (" + expression + ")");
        EXPECT_EQ(error, "") << expression;
        return Global(L, "__result").As<T>();
    }

    void CollectGarbage() { lua_gc(L, LUA_GCCOLLECT, 0); }

    lua_State* L;
};

} // namespace ZAV::Lua::Testing
