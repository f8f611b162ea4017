#include "Scripting/ScriptErrorReport.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"

#include <lua.hpp>

#include <string>

namespace ZAV {

namespace {

constexpr const char* kScriptErrorReportModule = ZAV_LOG_MODULE("Scripting/ScriptManager");
// Leaves out the traceback function itself and the message handler that called it.
constexpr int kTracebackLevel = 2;

bool IsText(lua_State* state, int index)
{
    const int type = lua_type(state, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

// The value as text without converting a number on the stack in place.
std::string ToText(lua_State* state, int index)
{
    if (!IsText(state, index))
        return {};
    lua_pushvalue(state, index);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string result(text, length);
    lua_pop(state, 1);
    return result;
}

} // namespace

void PushScriptTraceback(lua_State* state)
{
    const int error = lua_gettop(state);
    if (!IsText(state, error)) {
        lua_pushliteral(state, "");
        return;
    }
    lua_getfield(state, LUA_GLOBALSINDEX, "debug");
    if (lua_istable(state, -1))
        lua_getfield(state, -1, "traceback");
    else
        lua_pushnil(state);
    if (!lua_isfunction(state, -1)) {
        lua_settop(state, error);
        lua_pushvalue(state, error);
        return;
    }
    lua_pushvalue(state, error);
    lua_pushinteger(state, kTracebackLevel);
    // A script may have replaced the traceback with something that fails in turn.
    if (lua_pcall(state, 2, 1, 0) != 0 || !IsText(state, -1)) {
        lua_settop(state, error);
        lua_pushliteral(state, "");
        return;
    }
    lua_replace(state, error + 1);
    lua_settop(state, error + 1);
}

void ReportScriptError(lua_State* state)
{
    CLog& log = CLog::GetInstance();
    log.Error("Script error: " + ToText(state, -1));

    PushScriptTraceback(state);
    const std::string traceback = ToText(state, -1);
    lua_pop(state, 1);
    log.Error("\n\t\tstack:\n\t\t" + ReplaceAll(traceback, "\n", "\n\t\t"));

    ReportCheck(false, kScriptErrorReportModule, "success");
}

} // namespace ZAV
