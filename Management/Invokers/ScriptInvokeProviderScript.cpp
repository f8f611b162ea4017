#include "Management/Invokers/ScriptInvokeProviderScript.h"

namespace ZAV {

namespace {

CScriptInvokeProvider* CreateMethodProvider(const std::string& name, const Lua::CRef& object)
{
    return new CScriptInvokeProvider(name, object);
}

CScriptInvokeProvider* CreateFunctionProvider(const std::string& name)
{
    return new CScriptInvokeProvider(name);
}

} // namespace

void RegisterScriptInvokeProviderScript(lua_State* state)
{
    Lua::CClass<CScriptInvokeProvider>(state, "CScriptInvokeProvider");
    // Until a list takes it over, the provider belongs to the script's handle, so one that is
    // never added is freed with the handle instead of leaking.
    Lua::Function(state, "CreateScriptInvokeProvider", &CreateMethodProvider, Lua::Owned());
    Lua::Function(state, "CreateScriptInvokeProvider", &CreateFunctionProvider, Lua::Owned());
}

} // namespace ZAV
