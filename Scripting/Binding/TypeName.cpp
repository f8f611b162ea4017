/*
 * Names C++ types and stack values for messages. A type registered as a script class gets its
 * script name, and any other type gets its demangled C++ spelling. A handle is named by its class
 * and marked when destroyed, and any other value by its Lua type. DescribeArguments joins the
 * description of every stack slot.
 */
#include "Scripting/Binding/TypeName.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/StateData.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ZAV::Lua::Detail {

std::string Demangle(const std::type_info& type)
{
    int status = 0;
    // The demangled buffer comes from malloc, hence free; any nonzero status falls back to the
    // mangled name.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ScriptTypeName(lua_State* L, const std::type_info& type)
{
    if (const CStateData* state = CStateData::Find(L)) {
        if (const CClassInfo* cls = state->FindClass(type)) {
            return cls->Name();
        }
    }
    return Demangle(type);
}

std::string DescribeValue(lua_State* L, int index)
{
    if (const SInstance* handle = ToInstance(L, index)) {
        return IsAlive(*handle) ? handle->cls->Name() : handle->cls->Name() + " (destroyed)";
    }
    return luaL_typename(L, index);
}

std::string DescribeArguments(lua_State* L)
{
    std::string text = "(";
    const int top = lua_gettop(L);
    for (int index = 1; index <= top; ++index) {
        if (index > 1) {
            text += ", ";
        }
        text += DescribeValue(L, index);
    }
    return text + ")";
}

} // namespace ZAV::Lua::Detail
