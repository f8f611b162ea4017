#pragma once

#include "Scripting/Binding/Policies.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace ZAV::Lua {

// What the binding layer has registered in a state, as scripts see it: the material of the
// script reference. Parameter lists name script types ("number", "string", "CObject").

struct SCatalogCallable {
    std::string name;
    // One parameter list per overload; a method's lists begin with the object itself.
    std::vector<std::string> overloads;
    // One answer per overload, as scripts see it ("number" types, "string", "boolean", "any", a
    // class); "" for an overload that answers nothing.
    std::vector<std::string> results;
    // Per overload, in the same order: the arguments it takes over from the script (mostly none).
    std::vector<std::vector<SAdoption>> adoptions;
};

struct SCatalogProperty {
    std::string name;
    bool readOnly = false;
    std::string type; // what reading it gives, named as a method's answer
};

struct SCatalogClass {
    std::string name;
    std::vector<std::string> bases;
    std::vector<std::string> constructors; // parameter lists
    std::vector<SCatalogCallable> methods; // its own, not its bases', by name
    std::vector<SCatalogProperty> properties;
};

struct SCatalog {
    std::vector<SCatalogClass> classes;      // by name
    std::vector<SCatalogCallable> functions; // global functions, by name
};

// Empty for a state the layer is not open on.
SCatalog DescribeRegistrations(lua_State* L);

} // namespace ZAV::Lua
