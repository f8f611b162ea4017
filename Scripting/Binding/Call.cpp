/*
 * Makes calls from the engine into Lua inside lua_pcall, with process-wide handler and error
 * callbacks. CProtectedCall reserves stack room, enters the state's call count, and pushes the
 * optional message handler and the body. The caller then pushes the arguments, and Run calls the
 * body, which looks up a global or a method and calls it. A failure runs the error callback and
 * becomes CScriptError; a result that does not convert runs the cast-failed callback and becomes
 * CCastError.
 */
#include "Scripting/Binding/Call.h"

#include "Scripting/Binding/StateData.h"
#include "Scripting/Binding/TypeName.h"

#include <string>

namespace ZAV::Lua {

namespace {

// One setting for every state; while a pointer is null, no handler or callback runs.
lua_CFunction pcallHandler = nullptr;
FErrorCallback errorCallback = nullptr;
FCastFailedCallback castFailedCallback = nullptr;

// Only a string or a number converts to text, and passing a length keeps embedded zero bytes; any
// other error value is named by its type instead.
std::string ErrorText(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return std::string(text, length);
    }
    return std::string("(error value is a ") + luaL_typename(L, index) + ")";
}

} // namespace

void SetPcallCallback(lua_CFunction handler)
{
    pcallHandler = handler;
}

void SetErrorCallback(FErrorCallback callback)
{
    errorCallback = callback;
}

void SetCastFailedCallback(FCastFailedCallback callback)
{
    castFailedCallback = callback;
}

namespace Detail {

namespace {

// The handler and the body of a protected call, above its arguments.
constexpr int kCallSlots = 2;

// The error callback runs before the throw, while the stack has not yet been restored.
[[noreturn]] void Fail(lua_State* L, const std::string& message)
{
    if (errorCallback) {
        errorCallback(L);
    }
    throw CScriptError(message);
}

} // namespace

CProtectedCall::CProtectedCall(lua_State* L, lua_CFunction body, int argumentCount)
    : L_(L), state_(nullptr), top_(lua_gettop(L))
{
    // Pushing past the stack's end is not checked by the library: it writes over the heap.
    // The room covers the state lookup's own push too.
    if (!lua_checkstack(L, kCallSlots + argumentCount)) {
        // A throw from the constructor means the destructor never runs, but nothing has been
        // pushed and EnterCall has not run yet, so there is nothing to undo.
        Fail(L,
             "stack overflow: no room for " + std::to_string(argumentCount) + " values of a call from the engine");
    }
    state_ = CStateData::Find(L);
    if (state_) {
        state_->EnterCall();
    }
    if (pcallHandler) {
        lua_pushcfunction(L, pcallHandler);
        // Without a handler handlerIndex_ stays 0, and lua_pcall then uses no message handler.
        handlerIndex_ = lua_gettop(L);
    }
    lua_pushcfunction(L, body);
    bodyIndex_ = lua_gettop(L);
}

CProtectedCall::~CProtectedCall()
{
    // Drops the handler, the body, the arguments and any results, so a result has to be converted
    // before the call object goes out of scope.
    lua_settop(L_, top_);
    if (state_) {
        // May close the state when a close waited for this call: nothing touches it after.
        state_->LeaveCall();
    }
}

void CProtectedCall::Run(int resultCount)
{
    // Example: with the body at slot 5 and a top of 8 there are three arguments, for Call the
    // function name and two values.
    const int argumentCount = lua_gettop(L_) - bodyIndex_;
    // On success the results replace the body and its arguments; the handler stays below them
    // until the destructor.
    if (lua_pcall(L_, argumentCount, resultCount, handlerIndex_) == 0) {
        return;
    }
    Fail(L_, ErrorText(L_, -1));
}

int CallGlobalBody(lua_State* L)
{
    // The name is argument 1; once found, the function overwrites it, so the values left above it
    // are exactly the call's arguments.
    const char* name = lua_tostring(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (lua_isnil(L, -1)) {
        // luaL_error raises inside the protected call, so Run reports a missing function like any
        // other script error.
        return luaL_error(L, "attempt to call a nil value (global '%s')", name);
    }
    lua_replace(L, 1);
    // LUA_MULTRET keeps every result here; lua_pcall in Run trims them to the count asked for.
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int CallMethodBody(lua_State* L)
{
    const char* name = lua_tostring(L, 2);
    lua_getfield(L, 1, name);
    if (lua_isnil(L, -1)) {
        return luaL_error(L, "attempt to call a nil value (method '%s')", name);
    }
    // (object, name, arguments..., function) -> (function, object, arguments...)
    lua_replace(L, 2);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 1);
    lua_replace(L, 2);
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int SetGlobalBody(lua_State* L)
{
    // Pops the value, which is on top, into the global named by argument 1.
    lua_setfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    return 0;
}

lua_State* StateOf(const CRef& object, const char* method)
{
    lua_State* L = object.State();
    // An empty reference has no state to call through or report to, so this throws CBindingError
    // before any call is set up and without the error callback.
    if (!L) {
        throw CBindingError(std::string("method '") + method + "' called on an empty reference");
    }
    return L;
}

void CastFailed(lua_State* L, int index, const std::type_info& type, const char* what)
{
    // Example: asking for a number when 'GetName' returned a string gives a message naming
    // 'GetName', a description of the value and the script name of the type asked for.
    const std::string message = std::string("the result of '") + what + "' (" + DescribeValue(L, index) +
                                ") does not convert to " + ScriptTypeName(L, type);
    if (castFailedCallback) {
        castFailedCallback(L, type, message);
    }
    throw CCastError(message);
}

} // namespace Detail

} // namespace ZAV::Lua
