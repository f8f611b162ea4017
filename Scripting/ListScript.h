#pragma once

#include "Scripting/Binding/Binding.h"

#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace ZAV {

// The engine's lists for scripts, indexed from 0. An index at or beyond the size is a script
// error, never a read or move outside the list.
template <class T>
inline void RegisterList(lua_State* state, const char* name)
{
    using List = std::vector<T>;
    const auto checked = [name](const List& list, unsigned index) {
        if (index >= list.size())
            throw std::out_of_range(std::string(name) + ": index " + std::to_string(index) +
                                    " is outside the list of " + std::to_string(list.size()) + " elements.");
        return index;
    };
    Lua::CClass<List>(state, name)
        .template Constructor<>()
        .Def("push_back", [](List& list, const T& element) { list.push_back(element); })
        .Def("get", [checked](const List& list, unsigned index) -> T { return list[checked(list, index)]; })
        .Def("size", [](const List& list) { return static_cast<unsigned>(list.size()); })
        .Def("erase", [checked](List& list, unsigned index) { list.erase(list.begin() + checked(list, index)); })
        .Def("clear", [](List& list) { list.clear(); });
}

} // namespace ZAV
