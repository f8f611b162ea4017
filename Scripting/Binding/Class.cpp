/*
 * Out-of-line bodies of the registration calls that the CClass template and Function make, so that
 * the class data stays out of the header that every registration file includes. Class members go
 * to the class's record, and global functions go to the state's function table.
 */
#include "Scripting/Binding/Class.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/StateData.h"

namespace ZAV::Lua::Detail {

CClassInfo& RegisterClass(lua_State* L, const std::type_info& type, const char* name, FLifeToken lifeToken)
{
    return CStateData::Of(L).AddClass(L, type, name, lifeToken);
}

void RegisterBase(lua_State* L, CClassInfo& cls, const std::type_info& base, FCast up, FCast down)
{
    cls.AddBase(L, base, up, down);
}

void RegisterMethod(lua_State* L, CClassInfo& cls, const char* name, SOverload overload)
{
    cls.AddMethod(L, name, std::move(overload));
}

void RegisterProperty(lua_State* L, CClassInfo& cls, const char* name, SOverload getter, SOverload* setter)
{
    cls.AddProperty(L, name, std::move(getter), setter);
}

void RegisterConstructor(lua_State* L, CClassInfo& cls, SOverload overload)
{
    cls.AddConstructor(L, std::move(overload));
}

void RegisterFunction(lua_State* L, const char* name, SOverload overload)
{
    // The describers are read before the overload is moved into its set, because the overload is
    // not used after the move.
    const SOverloadDescribers describers = SOverloadDescribers::Of(overload);
    CStateData& state = CStateData::Of(L);
    state.Function(L, name).Add(L, std::move(overload));
    state.AddFunctionSignature(name, describers);
}

void SetRelease(CClassInfo& cls, std::function<void(void* object)> release)
{
    cls.SetRelease(std::move(release));
}

} // namespace ZAV::Lua::Detail
