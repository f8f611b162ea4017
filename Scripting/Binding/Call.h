#pragma once

#include "Scripting/Binding/Convert.h"
#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/Ref.h"

#include <lua.hpp>

#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ZAV::Lua {

// Process-wide settings, one set for every state (the script manager installs them once):
// the message handler of every protected call the layer makes, the callback that runs after a
// failed call, and the one that runs when a call's result cannot be converted (with a
// description naming the script function, the type asked for and the value's type).
using FErrorCallback = void (*)(lua_State* L);
using FCastFailedCallback = void (*)(lua_State* L, const std::type_info& type, const std::string& description);

void SetPcallCallback(lua_CFunction handler);
void SetErrorCallback(FErrorCallback callback);
void SetCastFailedCallback(FCastFailedCallback callback);

namespace Detail {

class CStateData;

// One protected call: reserves stack room for `argumentCount` values, pushes the message handler
// and `body`, the caller pushes the arguments, Run calls. A failure (no stack room included)
// runs the error callback and throws CScriptError. The stack is restored on every way out.
// While the call is in flight a close of the state waits; the outermost call carries it out
// once the stack is restored.
class CProtectedCall {
public:
    CProtectedCall(lua_State* L, lua_CFunction body, int argumentCount);
    ~CProtectedCall();
    CProtectedCall(const CProtectedCall&) = delete;
    CProtectedCall& operator=(const CProtectedCall&) = delete;

    void Run(int resultCount);

private:
    lua_State* L_;
    CStateData* state_;
    int top_;
    int handlerIndex_ = 0;
    int bodyIndex_;
};

// Bodies run inside the protected call, so that a failing lookup is a script error too.
int CallGlobalBody(lua_State* L); // (name, arguments...)
int CallMethodBody(lua_State* L); // (object, name, arguments...)

lua_State* StateOf(const CRef& object, const char* method);

} // namespace Detail

// Calls the global script function `function` with the arguments and converts its first result
// to R: void, bool, a number type, std::string, a pointer to a registered class, or CRef.
// A script error runs the process-wide callbacks and throws CScriptError; a result that does
// not convert runs the cast-failed callback and throws CCastError.
template <class R = void, class... A>
R Call(lua_State* L, const char* function, A&&... arguments)
{
    Detail::CProtectedCall call(L, &Detail::CallGlobalBody, 1 + static_cast<int>(sizeof...(A)));
    lua_pushstring(L, function);
    (Detail::Push(L, std::forward<A>(arguments)), ...);
    call.Run(std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) {
        return Detail::ConvertAt<R>(L, -1, function);
    }
}

// Calls object:method(arguments...): the field `method` of the referenced value (a function,
// or anything with "__call") with the value itself first. Failures as for Call.
template <class R = void, class... A>
R CallMethod(const CRef& object, const char* method, A&&... arguments)
{
    lua_State* L = Detail::StateOf(object, method);
    Detail::CProtectedCall call(L, &Detail::CallMethodBody, 2 + static_cast<int>(sizeof...(A)));
    object.Push(L);
    lua_pushstring(L, method);
    (Detail::Push(L, std::forward<A>(arguments)), ...);
    call.Run(std::is_void_v<R> ? 0 : 1);
    if constexpr (!std::is_void_v<R>) {
        return Detail::ConvertAt<R>(L, -1, method);
    }
}

// Sets the global `name` to the value (pushed as Detail::Push does), as a protected call.
template <class T>
void SetGlobal(lua_State* L, const char* name, T&& value);

namespace Detail {
int SetGlobalBody(lua_State* L); // (name, value)
}

template <class T>
void SetGlobal(lua_State* L, const char* name, T&& value)
{
    Detail::CProtectedCall call(L, &Detail::SetGlobalBody, 2);
    lua_pushstring(L, name);
    Detail::Push(L, std::forward<T>(value));
    call.Run(0);
}

} // namespace ZAV::Lua
