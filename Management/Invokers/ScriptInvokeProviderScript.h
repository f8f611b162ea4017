#pragma once

#include "Management/Invokers/ScriptInvokeProviderManager.h"
#include "Scripting/Binding/Binding.h"

#include <string>

struct lua_State;

namespace ZAV {

// The script class "CScriptInvokeProvider" (no constructor, no methods) and the global
// "CreateScriptInvokeProvider" (name) and (name, object).
void RegisterScriptInvokeProviderScript(lua_State* state);

// Binds the four script forms of an owner's adding method ("AddAction", "AddEndAction"...) to
// one of its provider lists: (name), (name, object), (provider) and (provider, atFront, once).
// The list takes a passed provider over from the script.
template <class Owner>
void DefProviderAdders(Lua::CClass<Owner>& cls, const char* method,
                       CScriptInvokeProviderManager& (*providersOf)(Owner&))
{
    cls.Def(method, [providersOf](Owner& owner, const std::string& name) { providersOf(owner).AddProvider(name); })
        .Def(method, [providersOf](Owner& owner, const std::string& name,
                                   const Lua::CRef& object) { providersOf(owner).AddProvider(name, object); })
        .Def(
            method,
            [providersOf](Owner& owner, CScriptInvokeProvider* provider) { providersOf(owner).Add(provider); },
            Lua::AdoptIntoSlot<2>())
        .Def(
            method,
            [providersOf](Owner& owner, CScriptInvokeProvider* provider, bool atFront, bool once) {
                providersOf(owner).Add(provider, atFront, once);
            },
            Lua::AdoptIntoSlot<2>());
}

} // namespace ZAV
