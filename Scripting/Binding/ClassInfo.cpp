/*
 * Builds and maintains the Lua side of each script class: a members table, a metatable for handles
 * and a global class table whose call constructs. Adding a base, method or property records it in
 * the class's own-member map, then Publish writes the resolved member into this class's tables and
 * recursively into every derived class, so each members table holds inherited members flattened.
 * Casts to a base follow the shortest chain of up-casts, found once per target type_info and
 * cached until a base is added. The shared "__eq" and "__tostring" functions sit in the registry,
 * and each class metatable copies them from there when the class is created.
 */
#include "Scripting/Binding/ClassInfo.h"

#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/OverloadSet.h"

namespace ZAV::Lua::Detail {

namespace {

// Metatable fields the layer itself relies on; a class cannot define them.
const std::set<std::string>& ReservedNames()
{
    // AddMethod checks these names; AddProperty already refuses any name starting with "__".
    static const std::set<std::string> names = {"__index", "__newindex", "__gc", "__mode", "__metatable"};
    return names;
}

bool IsMetamethod(const std::string& name)
{
    // The bare name "__" is not a metamethod, while "__lt" is one and "_x" is not.
    return name.size() > 2 && name.compare(0, 2, "__") == 0;
}

const char* KeyText(lua_State* L, int index)
{
    // For error text, a non-string key shows its type name instead: a key of 5 reads "number".
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : luaL_typename(L, index);
}

// "__index" of classes with properties: (handle, key); upvalue 1 is the members table, where a
// property is a light userdata pointing at its SProperty.
int IndexWithProperties(lua_State* L)
{
    // The key is looked up raw in the members table, and anything that is not a property is
    // returned as it stands. A method comes back as its function, and an unknown key reads nil
    // rather than raising an error.
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_islightuserdata(L, -1)) {
        return 1;
    }
    const auto* property = static_cast<const SProperty*>(lua_touserdata(L, -1));
    // This leaves only the handle on the stack, so the getter receives the object as its single
    // argument.
    lua_settop(L, 1);
    return property->getter->Dispatch(L);
}

// "__newindex": (handle, key, value); upvalues: members table, class.
int NewIndex(lua_State* L)
{
    const auto* cls = static_cast<const CClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_islightuserdata(L, -1)) {
        // Writing to a method name or an unknown key both fail, so handles can never gain fields
        // of their own.
        return luaL_error(L, "%s has no property '%s'", cls->Name().c_str(), KeyText(L, 2));
    }
    const auto* property = static_cast<const SProperty*>(lua_touserdata(L, -1));
    if (!property->setter) {
        return luaL_error(L, "property '%s' of %s is read-only", KeyText(L, 2), cls->Name().c_str());
    }
    // Dropping the looked-up entry and then the key leaves (handle, value), which are the setter's
    // object and argument.
    lua_settop(L, 3);
    lua_remove(L, 2);
    return property->setter->Dispatch(L);
}

// "__index" of the global class table: methods only, for calls like Vector.Dot(a, b).
int ClassIndex(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    // A property entry means nothing without a handle, so on the class table it reads as nil.
    // Methods come back usable for calls like Vector.Dot(a, b).
    if (lua_islightuserdata(L, -1)) {
        lua_pushnil(L);
    }
    return 1;
}

// "__call" of the global class table: (class table, arguments...).
int Construct(lua_State* L)
{
    const auto* cls = static_cast<const CClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // A class with no constructor gives its own error message here before any dispatch is tried.
    if (cls->Constructors().IsEmpty()) {
        return luaL_error(L, "%s has no script constructor", cls->Name().c_str());
    }
    // With the class table removed, the constructor arguments start at index 1.
    lua_remove(L, 1);
    return cls->Constructors().Dispatch(L);
}

// getmetatable answers false for the table on top: a script that reached a class's metatable
// could call its "__gc" on a live handle and keep using the handle of the deleted object.
void ProtectMetatable(lua_State* L)
{
    // getmetatable returns the value of the "__metatable" field in place of the table itself.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
}

bool SameObject(const SInstance& left, const SInstance& right)
{
    // The identity and the life token must both match before the two classes are compared at all.
    if (left.identity != right.identity || left.token != right.token) {
        return false;
    }
    // Without a complete-object address, a struct and its first member share an address.
    return (left.exactIdentity && right.exactIdentity) || left.cls->IsA(*right.cls) || right.cls->IsA(*left.cls);
}

int EqualHandles(lua_State* L)
{
    const SInstance* left = ToInstance(L, 1);
    const SInstance* right = ToInstance(L, 2);
    // If either operand is not a handle, the values compare unequal.
    if (!left || !right) {
        lua_pushboolean(L, 0);
        return 1;
    }
    // The left class's "__eq" is tried first and then the right one's. A negative result means no
    // overload took these arguments, and the comparison falls back to object identity.
    for (const COverloadSet* op : {left->cls->EqualOperator(), right->cls->EqualOperator()}) {
        if (op) {
            const int results = op->TryDispatch(L);
            if (results >= 0) {
                return results;
            }
        }
    }
    lua_pushboolean(L, SameObject(*left, *right) ? 1 : 0);
    return 1;
}

int HandleToString(lua_State* L)
{
    const SInstance* handle = ToInstance(L, 1);
    if (!handle) {
        lua_pushstring(L, luaL_typename(L, 1));
        return 1;
    }
    // A destroyed object never reaches the class's own "__tostring".
    if (!IsAlive(*handle)) {
        lua_pushfstring(L, "%s (destroyed)", handle->cls->Name().c_str());
        return 1;
    }
    if (const COverloadSet* op = handle->cls->ToStringOperator()) {
        // The operator sees only the handle.
        lua_settop(L, 1);
        return op->Dispatch(L);
    }
    // The default text is the class name and the object's address.
    lua_pushfstring(L, "%s: %p", handle->cls->Name().c_str(), handle->object);
    return 1;
}

} // namespace

void InstallSharedMetamethods(lua_State* L)
{
    // The keys are the addresses of kEqualKey and kToStringKey, used as light userdata, so they
    // cannot clash with string keys in the registry.
    lua_pushlightuserdata(L, const_cast<char*>(&kEqualKey));
    lua_pushcfunction(L, &EqualHandles);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(&kToStringKey));
    lua_pushcfunction(L, &HandleToString);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

CClassInfo::CClassInfo(lua_State* L, CStateData& state, const std::type_info& type, std::string name,
                       FLifeToken lifeToken)
    : state_(state),
      type_(&type),
      name_(std::move(name)),
      lifeToken_(lifeToken),
      constructors_(&state.NewOverloadSet(name_))
{
    // The members table is created first because the index closure, both metatables and
    // "__newindex" all share it.
    lua_newtable(L);
    membersRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    // The closure is only prepared here; Publish installs it as "__index" once the class gains a
    // property.
    PushMembers(L);
    lua_pushcclosure(L, &IndexWithProperties, 1);
    indexFunctionRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    // Until the class has a property, "__index" is the members table itself: the interpreter
    // then finds methods without calling into C.
    lua_newtable(L);
    PushMembers(L);
    lua_setfield(L, -2, "__index");
    PushMembers(L);
    // Upvalue 2 gives NewIndex the class, whose name it needs for its error messages.
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &NewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, &CollectHandle);
    lua_setfield(L, -2, "__gc");
    // Every class gets the same two functions, so Lua 5.1 runs "__eq" even between handles of
    // different classes.
    PushRegistrySlot(L, kEqualKey);
    lua_setfield(L, -2, "__eq");
    PushRegistrySlot(L, kToStringKey);
    lua_setfield(L, -2, "__tostring");
    ProtectMetatable(L);
    metatableRef_ = luaL_ref(L, LUA_REGISTRYINDEX);

    // This is the global class table. It stays empty, and its metatable routes calls to Construct
    // and lookups to ClassIndex.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &Construct, 1);
    lua_setfield(L, -2, "__call");
    PushMembers(L);
    lua_pushcclosure(L, &ClassIndex, 1);
    lua_setfield(L, -2, "__index");
    ProtectMetatable(L);
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_GLOBALSINDEX, name_.c_str());
}

std::vector<const CClassInfo*> CClassInfo::Bases() const
{
    std::vector<const CClassInfo*> bases;
    // Only the direct bases are listed, in the order they were registered.
    for (const SBase& base : bases_) {
        bases.push_back(base.cls);
    }
    return bases;
}

std::vector<std::string> CClassInfo::OwnMethodNames() const
{
    std::vector<std::string> names;
    // own_ is a std::map, so the names come out in sorted order.
    for (const auto& [name, member] : own_) {
        if (member.methods) {
            names.push_back(name);
        }
    }
    return names;
}

std::vector<SDescribedOverload> CClassInfo::MethodSignatures(lua_State* L, const std::string& name) const
{
    std::vector<SDescribedOverload> signatures;
    if (const auto found = own_.find(name); found != own_.end()) {
        for (const SOverloadDescribers& describers : found->second.signatures) {
            signatures.push_back(Describe(L, describers));
        }
    }
    return signatures;
}

std::vector<std::string> CClassInfo::ConstructorSignatures(lua_State* L) const
{
    std::vector<std::string> signatures;
    for (FDescribe describe : constructorSignatures_) {
        signatures.push_back(describe(L));
    }
    return signatures;
}

const COverloadSet* CClassInfo::OwnMethods(const std::string& name) const
{
    const auto found = own_.find(name);
    return found != own_.end() ? found->second.methods : nullptr;
}

const SProperty* CClassInfo::OwnProperty(const std::string& name) const
{
    const auto found = own_.find(name);
    return found != own_.end() ? found->second.property : nullptr;
}

std::vector<std::string> CClassInfo::OwnPropertyNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, member] : own_) {
        if (member.property) {
            names.push_back(name);
        }
    }
    return names;
}

void CClassInfo::AddBase(lua_State* L, const std::type_info& base, FCast up, FCast down)
{
    CClassInfo* baseClass = state_.FindClass(base);
    if (!baseClass) {
        throw CBindingError("the base of " + name_ + " must be registered before it");
    }
    // A cycle is refused, whether the base is this class itself or a class already derived from
    // it.
    if (baseClass == this || baseClass->IsA(*this)) {
        throw CBindingError(name_ + " cannot derive from " + baseClass->Name());
    }
    // Registering the same base a second time does nothing.
    for (const SBase& existing : bases_) {
        if (existing.cls == baseClass) {
            return;
        }
    }
    bases_.push_back({baseClass, up});
    // The derived link is what lets Publish, ForgetRoutes and Deepest reach this class from its
    // base.
    baseClass->derived_.push_back({this, down});
    ForgetRoutes();
    // Every name the base can see, its own and its bases', is republished. FindMember still
    // prefers this class's own member of the same name, so that member stays in place.
    std::set<std::string> names;
    baseClass->CollectNames(names);
    for (const std::string& name : names) {
        Publish(L, name);
    }
}

void CClassInfo::AddMethod(lua_State* L, const std::string& name, SOverload overload)
{
    if (ReservedNames().count(name)) {
        throw CBindingError(name_ + ": '" + name + "' is reserved by the binding");
    }
    SMember& member = own_[name];
    if (member.property) {
        throw CBindingError(name_ + ": '" + name + "' is already a property");
    }
    // The first Def of a name creates the overload set, and later Defs of that name add overloads
    // to it.
    if (!member.methods) {
        member.methods = &state_.NewOverloadSet(name_ + ":" + name);
    }
    const SOverloadDescribers describers = SOverloadDescribers::Of(overload);
    member.methods->Add(L, std::move(overload));
    member.signatures.push_back(describers);
    Publish(L, name);
}

void CClassInfo::AddProperty(lua_State* L, const std::string& name, SOverload getter, SOverload* setter)
{
    // A property's name must be new to this class, though it may hide a base's member of the same
    // name.
    if (IsMetamethod(name) || own_.count(name)) {
        throw CBindingError(name_ + ": '" + name + "' cannot become a property");
    }
    SProperty& property = state_.NewProperty();
    own_[name].signatures.push_back(SOverloadDescribers::Of(getter));
    COverloadSet& getters = state_.NewOverloadSet(name_ + "." + name);
    getters.Add(L, std::move(getter));
    property.getter = &getters;
    // Without a setter the property is read-only, and NewIndex reports that on assignment.
    if (setter) {
        COverloadSet& setters = state_.NewOverloadSet(name_ + "." + name + "=");
        setters.Add(L, std::move(*setter));
        property.setter = &setters;
    }
    own_[name].property = &property;
    Publish(L, name);
}

void CClassInfo::AddConstructor(lua_State* L, SOverload overload)
{
    const FDescribe describe = overload.describe;
    constructors_->Add(L, std::move(overload));
    constructorSignatures_.push_back(describe);
}

const CClassInfo::SMember* CClassInfo::FindMember(const std::string& name) const
{
    // The class's own members come first, then its bases depth-first in registration order, so the
    // first base in order wins among bases.
    if (const auto found = own_.find(name); found != own_.end()) {
        return &found->second;
    }
    for (const SBase& base : bases_) {
        if (const SMember* member = base.cls->FindMember(name)) {
            return member;
        }
    }
    return nullptr;
}

void CClassInfo::CollectNames(std::set<std::string>& names) const
{
    for (const auto& [name, member] : own_) {
        names.insert(name);
    }
    for (const SBase& base : bases_) {
        base.cls->CollectNames(names);
    }
}

void CClassInfo::Publish(lua_State* L, const std::string& name)
{
    const SMember* member = FindMember(name);
    if (!member) {
        return;
    }
    // The first property switches this class's "__index" from the members table to
    // IndexWithProperties, once. A derived class switches when the inherited property is published
    // into it.
    if (member->property && !hasProperties_) {
        hasProperties_ = true;
        PushMetatable(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, indexFunctionRef_);
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
    }
    // "__eq" and "__tostring" stay out of the metatable; the shared functions look them up through
    // EqualOperator and ToStringOperator.
    if (name == "__eq") {
        equal_ = member->methods;
    } else if (name == "__tostring") {
        toString_ = member->methods;
    } else if (IsMetamethod(name)) {
        PushMetatable(L);
        // Lua 5.1 passes the operand to "__unm" twice, so unary minus gets a function of its own.
        if (name == "__unm") {
            member->methods->PushUnaryFunction(L);
        } else {
            member->methods->PushFunction(L);
        }
        lua_setfield(L, -2, name.c_str());
        lua_pop(L, 1);
    } else {
        PushMembers(L);
        if (member->property) {
            // The light userdata marks a property for IndexWithProperties and NewIndex, and a
            // function is a method.
            lua_pushlightuserdata(L, member->property);
        } else {
            member->methods->PushFunction(L);
        }
        lua_setfield(L, -2, name.c_str());
        lua_pop(L, 1);
    }
    // Each derived class resolves the name again for itself, so its own member of that name is
    // kept.
    for (const SDerived& derived : derived_) {
        derived.cls->Publish(L, name);
    }
}

bool CClassInfo::FindRoute(const std::type_info& target, std::vector<FCast>& ups) const
{
    // type_info is compared with ==, so the same type seen at another address still matches, in
    // zero steps.
    if (*type_ == target) {
        ups.clear();
        return true;
    }
    bool found = false;
    std::vector<FCast> baseUps;
    for (const SBase& base : bases_) {
        // A route replaces the current one only if it is strictly shorter, so ties keep the first
        // base. If T derives from B directly and also through A, the one-step route through B
        // wins.
        if (base.cls->FindRoute(target, baseUps) && (!found || baseUps.size() + 1 < ups.size())) {
            found = true;
            ups.assign(1, base.up);
            ups.insert(ups.end(), baseUps.begin(), baseUps.end());
        }
    }
    return found;
}

const CClassInfo::SCastRoute& CClassInfo::RouteTo(const std::type_info& target) const
{
    for (const SCastRoute& route : routes_) {
        // The cache is searched by type_info address; a miss runs the search once and appends the
        // answer, found or not.
        if (route.target == &target) {
            return route;
        }
    }
    SCastRoute route{&target, false, {}};
    route.found = FindRoute(target, route.ups);
    routes_.push_back(std::move(route));
    return routes_.back();
}

void CClassInfo::ForgetRoutes()
{
    routes_.clear();
    for (const SDerived& derived : derived_) {
        derived.cls->ForgetRoutes();
    }
}

bool CClassInfo::CastTo(void*& object, const std::type_info& target, int& steps) const
{
    // The address comparison is a fast path that skips the cache.
    if (type_ == &target) {
        steps = 0;
        return true;
    }
    const SCastRoute& route = RouteTo(target);
    if (!route.found) {
        return false;
    }
    for (FCast up : route.ups) {
        // Each up-cast moves the pointer one level toward the target, adjusting for the base's
        // offset.
        object = up(object);
    }
    steps = static_cast<int>(route.ups.size());
    return true;
}

bool CClassInfo::Release(void* object) const
{
    // A class's own release function wins over any base's.
    if (release_) {
        release_(object);
        return true;
    }
    for (const SBase& base : bases_) {
        // The object is first cast to the base's type, because the base's release function expects
        // a pointer of that type.
        if (base.cls->Release(base.up(object))) {
            return true;
        }
    }
    return false;
}

bool CClassInfo::IsA(const CClassInfo& other) const
{
    if (this == &other) {
        return true;
    }
    for (const SBase& base : bases_) {
        if (base.cls->IsA(other)) {
            return true;
        }
    }
    return false;
}

CClassInfo* CClassInfo::Deepest(void*& object)
{
    for (const SDerived& derived : derived_) {
        // A non-polymorphic link has no down-cast, so it is skipped.
        if (!derived.down) {
            continue;
        }
        // The dynamic_cast gives null when the object is not of that derived class. The first
        // derived class that matches is followed, down as far as it goes.
        if (void* downcast = derived.down(object)) {
            object = downcast;
            return derived.cls->Deepest(object);
        }
    }
    return this;
}

} // namespace ZAV::Lua::Detail
