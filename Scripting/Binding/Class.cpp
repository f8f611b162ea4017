#include "Scripting/Binding/Class.h"

namespace ZAV::Lua::Detail {

CClassInfo& RegisterClass(lua_State* L, const std::type_info& type, const char* name,
                          FLifeToken lifeToken) {
    return CStateData::Of(L).AddClass(L, type, name, lifeToken);
}

void RegisterFunction(lua_State* L, const char* name, SOverload overload) {
    CStateData::Of(L).Function(L, name).Add(std::move(overload));
}

} // namespace ZAV::Lua::Detail
