#pragma once

#include <lua.hpp>

#include <string>
#include <typeinfo>

namespace ZAV::Lua::Detail {

// The C++ spelling of a type ("unsigned int", "ZAV::CObject").
std::string Demangle(const std::type_info& type);
// The name scripts know a class by, or the C++ spelling for types without a script class.
std::string ScriptTypeName(lua_State* L, const std::type_info& type);
// The arguments of the running call as scripts see them: "(CButtonObject, number, nil)".
std::string DescribeArguments(lua_State* L);
// Lua type of the value at index, or the class of a handle.
std::string DescribeValue(lua_State* L, int index);

} // namespace ZAV::Lua::Detail
