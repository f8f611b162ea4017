/*
 * Builds a plain description of what has been registered in a state: each class with its bases,
 * constructors, own methods and properties, and each global function. Signature texts come from
 * the class data and the overload sets. A state without binding data yields an empty catalog.
 */
#include "Scripting/Binding/Catalog.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/OverloadSet.h"
#include "Scripting/Binding/StateData.h"

namespace ZAV::Lua {

namespace {

// One entry per overload, in the set's order; a null set gives an empty list even when signatures
// exist.
std::vector<std::vector<SAdoption>> AdoptionsOf(const Detail::COverloadSet* set)
{
    std::vector<std::vector<SAdoption>> adoptions;
    if (set) {
        for (const Detail::SOverload& overload : set->Overloads()) {
            adoptions.push_back(overload.adoptions);
        }
    }
    return adoptions;
}

// Parameters and results go into two parallel lists, one entry per overload.
SCatalogCallable DescribeCallable(const std::string& name,
                                  const std::vector<Detail::SDescribedOverload>& overloads,
                                  const Detail::COverloadSet* set)
{
    SCatalogCallable described{name, {}, {}, AdoptionsOf(set)};
    for (const Detail::SDescribedOverload& overload : overloads) {
        described.overloads.push_back(overload.parameters);
        described.results.push_back(overload.result);
    }
    return described;
}

SCatalogClass DescribeClass(lua_State* L, const Detail::CClassInfo& cls)
{
    SCatalogClass described;
    described.name = cls.Name();
    for (const Detail::CClassInfo* base : cls.Bases()) {
        described.bases.push_back(base->Name());
    }
    described.constructors = cls.ConstructorSignatures(L);
    for (const std::string& name : cls.OwnMethodNames()) {
        described.methods.push_back(DescribeCallable(name, cls.MethodSignatures(L, name), cls.OwnMethods(name)));
    }
    for (const std::string& name : cls.OwnPropertyNames()) {
        const std::vector<Detail::SDescribedOverload> getter = cls.MethodSignatures(L, name);
        // A property without a setter is listed as read-only; its type is the result of the first
        // signature under the same name, or empty when there is none.
        described.properties.push_back({name, cls.OwnProperty(name)->setter == nullptr,
                                        getter.empty() ? std::string() : getter.front().result});
    }
    return described;
}

} // namespace

SCatalog DescribeRegistrations(lua_State* L)
{
    SCatalog catalog;
    const Detail::CStateData* state = Detail::CStateData::Find(L);
    if (!state) {
        return catalog;
    }
    for (const auto& [name, cls] : state->ClassesByName()) {
        catalog.classes.push_back(DescribeClass(L, *cls));
    }
    for (const auto& [name, signatures] : state->FunctionSignatures(L)) {
        catalog.functions.push_back(DescribeCallable(name, signatures, state->FindFunction(name)));
    }
    return catalog;
}

} // namespace ZAV::Lua
