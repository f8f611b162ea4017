#pragma once

#include "Scripting/Binding/StateData.h"

#include <lua.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace ZAV::Lua::Detail {

class COverloadSet;
struct SOverload;

struct SProperty {
    const COverloadSet* getter = nullptr;
    const COverloadSet* setter = nullptr; // none for a read-only property
};

// One script class of one state: its C++ type, bases, members and the Lua tables behind it.
// The members table holds every member the class has, its own and its bases' (an own member
// hides a base's of the same name, as in C++), so a method call costs one table lookup.
class CClassInfo {
public:
    CClassInfo(lua_State* L, CStateData& state, const std::type_info& type, std::string name,
               FLifeToken lifeToken);
    CClassInfo(const CClassInfo&) = delete;
    CClassInfo& operator=(const CClassInfo&) = delete;

    CStateData& State() const { return state_; }
    const std::string& Name() const { return name_; }
    const std::type_info& Type() const { return *type_; }
    SLifeToken* LifeTokenOf(void* object) const { return lifeToken_ ? lifeToken_(object) : nullptr; }

    void AddBase(lua_State* L, const std::type_info& base, FCast up, FCast down);
    void AddMethod(lua_State* L, const std::string& name, SOverload overload);
    void AddProperty(lua_State* L, const std::string& name, SOverload getter, SOverload* setter);
    void AddConstructor(lua_State* L, SOverload overload);
    // How an object of this class that a script handle owns is let go of when the handle is
    // collected; the function gets a pointer to this class's type.
    void SetRelease(std::function<void(void* object)> release) { release_ = std::move(release); }
    // Hands `object` (of this class) to the release function of its class or of the nearest base
    // that has one; false when none has, and the handle deletes the object itself.
    bool Release(void* object) const;

    // Turns `object` (of this class) into a pointer to `target`, through as few base steps as
    // possible; false when `target` is neither this class nor one of its bases. Every bound call
    // casts its object: the way to a target is looked for once and then remembered.
    bool CastTo(void*& object, const std::type_info& target, int& steps) const;
    bool IsA(const CClassInfo& other) const;
    // The deepest registered class a polymorphic object of this class really is; moves
    // `object` to it.
    CClassInfo* Deepest(void*& object);

    // What the class declares itself (not its bases'), for the catalog of the script interface.
    std::vector<const CClassInfo*> Bases() const;
    std::vector<std::string> OwnMethodNames() const;
    const SProperty* OwnProperty(const std::string& name) const;
    // The overloads of a method the class declares itself; null for none.
    const COverloadSet* OwnMethods(const std::string& name) const;
    std::vector<std::string> OwnPropertyNames() const;
    // A method's overloads (parameters and answer; for a property its getter) and the
    // constructors' parameter lists, as scripts see them.
    std::vector<SDescribedOverload> MethodSignatures(lua_State* L, const std::string& name) const;
    std::vector<std::string> ConstructorSignatures(lua_State* L) const;

    void PushMetatable(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, metatableRef_); }
    const COverloadSet& Constructors() const { return *constructors_; }
    const COverloadSet* EqualOperator() const { return equal_; }
    const COverloadSet* ToStringOperator() const { return toString_; }

private:
    using FDescribe = std::string (*)(lua_State* L);
    struct SMember {
        COverloadSet* methods = nullptr;
        SProperty* property = nullptr;
        // One per overload of the methods; a property's getter.
        std::vector<SOverloadDescribers> signatures;
    };
    struct SBase {
        CClassInfo* cls;
        FCast up;
    };
    struct SDerived {
        CClassInfo* cls;
        FCast down; // null for non-polymorphic bases
    };
    // The way from this class to one target type: the base conversions in order, their count
    // being the steps; found false when the target is no base.
    struct SCastRoute {
        const std::type_info* target;
        bool found;
        std::vector<FCast> ups;
    };

    const SMember* FindMember(const std::string& name) const;
    // The fewest base steps to `target` (the first base in order among equals), or false.
    bool FindRoute(const std::type_info& target, std::vector<FCast>& ups) const;
    const SCastRoute& RouteTo(const std::type_info& target) const;
    // A new base changes the ways of this class and of every class below it.
    void ForgetRoutes();
    void CollectNames(std::set<std::string>& names) const;
    // Brings the Lua side of `name` up to date in this class and every class derived from it.
    void Publish(lua_State* L, const std::string& name);
    void PushMembers(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, membersRef_); }

    CStateData& state_;
    const std::type_info* type_;
    std::string name_;
    FLifeToken lifeToken_;
    std::function<void(void* object)> release_;
    std::vector<SBase> bases_;
    std::vector<SDerived> derived_;
    // Keyed by the address of the target's type_info; an address seen for the first time (the
    // same type from another module) costs one search more.
    mutable std::vector<SCastRoute> routes_;
    std::map<std::string, SMember> own_;
    COverloadSet* constructors_;
    std::vector<FDescribe> constructorSignatures_;
    const COverloadSet* equal_ = nullptr;
    const COverloadSet* toString_ = nullptr;
    bool hasProperties_ = false;
    int membersRef_ = LUA_NOREF;
    int metatableRef_ = LUA_NOREF;
    int indexFunctionRef_ = LUA_NOREF;
};

// Creates the "__eq" and "__tostring" functions that every class metatable shares: Lua 5.1
// runs "__eq" only when both operands carry the same one.
void InstallSharedMetamethods(lua_State* L);

} // namespace ZAV::Lua::Detail
