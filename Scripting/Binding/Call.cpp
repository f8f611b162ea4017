#include "Scripting/Binding/Call.h"

#include "Scripting/Binding/TypeName.h"

#include <string>

namespace ZAV::Lua {

namespace {

lua_CFunction pcallHandler = nullptr;
FErrorCallback errorCallback = nullptr;
FCastFailedCallback castFailedCallback = nullptr;

std::string ErrorText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    return std::string("(error value is a ") + luaL_typename(L, index) + ")";
}

} // namespace

void SetPcallCallback(lua_CFunction handler) {
    pcallHandler = handler;
}

void SetErrorCallback(FErrorCallback callback) {
    errorCallback = callback;
}

void SetCastFailedCallback(FCastFailedCallback callback) {
    castFailedCallback = callback;
}

namespace Detail {

CProtectedCall::CProtectedCall(lua_State* L, lua_CFunction body) : L_(L), top_(lua_gettop(L)) {
    if (pcallHandler) {
        lua_pushcfunction(L, pcallHandler);
        handlerIndex_ = lua_gettop(L);
    }
    lua_pushcfunction(L, body);
    bodyIndex_ = lua_gettop(L);
}

CProtectedCall::~CProtectedCall() {
    lua_settop(L_, top_);
}

void CProtectedCall::Run(int resultCount) {
    const int argumentCount = lua_gettop(L_) - bodyIndex_;
    if (lua_pcall(L_, argumentCount, resultCount, handlerIndex_) == 0) {
        return;
    }
    const std::string message = ErrorText(L_, -1);
    if (errorCallback) {
        errorCallback(L_);
    }
    throw CScriptError(message);
}

int CallGlobalBody(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (lua_isnil(L, -1)) {
        return luaL_error(L, "attempt to call a nil value (global '%s')", name);
    }
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int CallMethodBody(lua_State* L) {
    const char* name = lua_tostring(L, 2);
    lua_getfield(L, 1, name);
    if (lua_isnil(L, -1)) {
        return luaL_error(L, "attempt to call a nil value (method '%s')", name);
    }
    // (object, name, ..., function) -> (function, object, arguments...)
    lua_replace(L, 2);
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 1);
    lua_replace(L, 2);
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int SetGlobalBody(lua_State* L) {
    lua_setfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 0;
}

lua_State* StateOf(const CRef& object, const char* method) {
    lua_State* L = object.State();
    if (!L) {
        throw CBindingError(std::string("method '") + method + "' called on an empty reference");
    }
    return L;
}

void CastFailed(lua_State* L, int index, const std::type_info& type, const char* what) {
    const std::string message = std::string("the result of '") + what + "' (" +
                                DescribeValue(L, index) + ") does not convert to " +
                                ScriptTypeName(L, type);
    if (castFailedCallback) {
        castFailedCallback(L, type);
    }
    throw CCastError(message);
}

} // namespace Detail

} // namespace ZAV::Lua
