#include "Scripting/Binding/Catalog.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/StateData.h"

namespace ZAV::Lua {

namespace {

SCatalogCallable DescribeCallable(const std::string& name,
                                  const std::vector<Detail::SDescribedOverload>& overloads)
{
    SCatalogCallable described{name, {}, {}};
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
        described.methods.push_back(DescribeCallable(name, cls.MethodSignatures(L, name)));
    }
    for (const std::string& name : cls.OwnPropertyNames()) {
        const std::vector<Detail::SDescribedOverload> getter = cls.MethodSignatures(L, name);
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
        catalog.functions.push_back(DescribeCallable(name, signatures));
    }
    return catalog;
}

} // namespace ZAV::Lua
