#pragma once

// The engine's binding between C++ and the game's Lua 5.1 scripts.
//
//     lua_State* L = luaL_newstate();
//     luaL_openlibs(L);
//     Lua::Open(L);
//
//     Lua::CClass<nreVector>(L, "Vector")
//         .Constructor<>()
//         .Constructor<float, float>()
//         .Property("x", &nreVector::x)
//         .Def("Rotate", &nreVector::Rotate)          // returns *this: the same script value
//         .Operator<Lua::Add>()
//         .Operator<Lua::Multiply, float>();
//     Lua::CClass<CWidgetObject>(L, "CWidgetObject")
//         .Base<CObject>()
//         .Def("AddAction", static_cast<void (CWidgetObject::*)(CScriptInvokeProvider*)>(
//                               &CWidgetObject::AddAction), Lua::Adopt<2>());
//     Lua::Function(L, "CreateWidget", &CreateWidget);   // a plain global, overloadable
//     Lua::SetGlobal(L, "ENGINE", engine);               // a pointer: the engine keeps it
//
//     Lua::CRef app = Lua::Call<Lua::CRef>(L, "GetScriptApplicationManager");
//     if (app.IsTrue()) {
//         Lua::CallMethod(app, "OnUpdate", dt);
//     }
//     app.Reset();
//     Lua::Close(L);   // waits for CRefs still alive elsewhere
//
// Objects handed to scripts by pointer stay the engine's; classes deriving from
// Lua::CLiveObject make a script's call on a destroyed object a script error. A polymorphic
// class handed out by pointer, and a class the engine adopts, must derive from it or opt out
// explicitly (Lua::kWithoutLiveness, for value-like classes). A C++ exception
// from a bound function becomes a script error with its text; a failed call from the engine runs
// the callbacks of Call.h and throws.

#include "Scripting/Binding/Call.h"
#include "Scripting/Binding/Class.h"
#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/LiveObject.h"
#include "Scripting/Binding/Operators.h"
#include "Scripting/Binding/Policies.h"
#include "Scripting/Binding/Ref.h"
#include "Scripting/Binding/State.h"
