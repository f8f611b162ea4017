#include "Scripting/StringVectorScript.h"

#include "Scripting/Binding/Binding.h"

#include <lua.hpp>

#include <stdexcept>

namespace ZAV {

namespace {

using StringVector = std::vector<std::string>;

constexpr const char* kClassName = "vector_string";

} // namespace

void RegisterStringVectorScript(lua_State* L) {
    lua_getglobal(L, kClassName);
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    Lua::CClass<StringVector>(L, kClassName)
        .Constructor<>()
        .Def("push_back", [](StringVector& list, const std::string& value) { list.push_back(value); })
        .Def("size", [](const StringVector& list) { return static_cast<unsigned>(list.size()); })
        .Def("empty", [](const StringVector& list) { return list.empty(); })
        .Def("clear", [](StringVector& list) { list.clear(); })
        .Def("at", [](const StringVector& list, unsigned index) -> std::string {
            if (index >= list.size())
                throw std::out_of_range("vector_string index " + std::to_string(index) +
                                        " is out of bounds. Size = " + std::to_string(list.size()));
            return list[index];
        });
}

} // namespace ZAV
