/*
 * Keeps the binding layer's data for one state, found through a light-userdata key in the
 * registry. Attach creates it together with a weak handle cache and the shared metamethods, and
 * registration records classes and functions in maps that reject clashing names. A close is
 * deferred: RequestClose sets a flag, and each Release or LeaveCall retries CloseIfDue until no
 * reference, call, collection or close is in progress. Then CloseNow closes Lua and deletes the
 * object.
 */
#include "Scripting/Binding/StateData.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/OverloadSet.h"

namespace ZAV::Lua::Detail {

// Only the addresses of these chars matter: each is a distinct light-userdata key into the
// registry, so their equal values never tell them apart.
const char kHandleCacheKey = 0;
const char kEqualKey = 0;
const char kToStringKey = 0;

namespace {

const char kStateDataKey = 0;
int pendingCloses = 0;

} // namespace

void PushRegistrySlot(lua_State* L, const char& key)
{
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

CStateData* CStateData::Find(lua_State* L)
{
    PushRegistrySlot(L, kStateDataKey);
    // An absent slot is nil, for which lua_touserdata yields null, so Find reports a state the
    // layer is not open on.
    auto* data = static_cast<CStateData*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return data;
}

CStateData& CStateData::Of(lua_State* L)
{
    CStateData* data = Find(L);
    if (!data) {
        throw CBindingError("the script binding is not open on this state");
    }
    return *data;
}

void CStateData::Attach(lua_State* main)
{
    if (Find(main)) {
        throw CBindingError("the script binding is already open on this state");
    }
    auto* data = new CStateData(main);
    lua_pushlightuserdata(main, const_cast<char*>(&kStateDataKey));
    lua_pushlightuserdata(main, data);
    lua_rawset(main, LUA_REGISTRYINDEX);

    // Weak values: a handle that nothing else references may be collected; the cache only
    // lets a second push of a live object find its handle again.
    lua_pushlightuserdata(main, const_cast<char*>(&kHandleCacheKey));
    lua_newtable(main);
    // The second table becomes the cache's metatable; after setmetatable the cache is back at -2
    // under its key, and rawset stores it.
    lua_newtable(main);
    lua_pushliteral(main, "v");
    lua_setfield(main, -2, "__mode");
    lua_setmetatable(main, -2);
    lua_rawset(main, LUA_REGISTRYINDEX);

    InstallSharedMetamethods(main);
}

int CStateData::PendingCloses()
{
    return pendingCloses;
}

CStateData::CStateData(lua_State* main) : main_(main)
{
}

CStateData::~CStateData() = default;

void CStateData::Release()
{
    --references_;
    CloseIfDue();
}

void CStateData::LeaveCall()
{
    --callsInFlight_;
    CloseIfDue();
}

void CStateData::RequestClose()
{
    if (closeRequested_) {
        return;
    }
    closeRequested_ = true;
    if (references_ > 0) {
        // Objects only the scripts still reach may hold references; let them go first.
        collecting_ = true;
        lua_gc(main_, LUA_GCCOLLECT, 0);
        collecting_ = false;
    }
    // Counted before CloseIfDue, which takes it back at once when nothing blocks the close; the
    // early return above keeps it to one count per state.
    ++pendingCloses;
    CloseIfDue();
}

void CStateData::CloseIfDue()
{
    // closing_ stops re-entry: lua_close runs handle finalizers, which may release references and
    // reach this check again on a state already closing.
    if (closeRequested_ && references_ == 0 && callsInFlight_ == 0 && !collecting_ && !closing_) {
        --pendingCloses;
        CloseNow();
    }
}

void CStateData::CloseNow()
{
    closing_ = true;
    // The classes stay alive through lua_close: the finalizers of the handles still use them.
    lua_close(main_);
    delete this;
}

CClassInfo* CStateData::FindClass(const std::type_info& type) const
{
    const auto found = classesByType_.find(std::type_index(type));
    return found == classesByType_.end() ? nullptr : found->second;
}

CClassInfo& CStateData::AddClass(lua_State* L, const std::type_info& type, const char* name, FLifeToken lifeToken)
{
    // Registering the same C++ type under the same name returns the existing info, so a repeated
    // registration adds nothing; a different name is an error.
    if (CClassInfo* existing = FindClass(type)) {
        if (existing->Name() != name) {
            throw CBindingError("C++ type already registered as '" + existing->Name() +
                                "', cannot register it again as '" + name + "'");
        }
        return *existing;
    }
    if (classesByName_.count(name) || functions_.count(name)) {
        throw CBindingError(std::string("the script name '") + name + "' is already taken");
    }
    classes_.push_back(std::make_unique<CClassInfo>(L, *this, type, name, lifeToken));
    CClassInfo& info = *classes_.back();
    classesByType_[std::type_index(type)] = &info;
    classesByName_[name] = &info;
    return info;
}

COverloadSet& CStateData::NewOverloadSet(std::string name)
{
    overloadSets_.push_back(std::make_unique<COverloadSet>(*this, std::move(name)));
    return *overloadSets_.back();
}

SProperty& CStateData::NewProperty()
{
    properties_.push_back(std::make_unique<SProperty>());
    return *properties_.back();
}

COverloadSet& CStateData::Function(lua_State* L, const std::string& name)
{
    // Later calls for a name return the same set, so overloads accumulate on it; only the first
    // call creates the global closure.
    if (const auto found = functions_.find(name); found != functions_.end()) {
        return *found->second;
    }
    if (classesByName_.count(name)) {
        throw CBindingError("the script name '" + name + "' is already taken by a class");
    }
    COverloadSet& set = NewOverloadSet(name);
    functions_[name] = &set;
    set.PushFunction(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
    return set;
}

void CStateData::AddFunctionSignature(const std::string& name, const SOverloadDescribers& describers)
{
    // Describers are stored rather than strings, so that parameter and result names can be
    // resolved later, once every class is registered.
    functionSignatures_[name].push_back(describers);
}

const COverloadSet* CStateData::FindFunction(const std::string& name) const
{
    const auto found = functions_.find(name);
    return found != functions_.end() ? found->second : nullptr;
}

std::map<std::string, std::vector<SDescribedOverload>> CStateData::FunctionSignatures(lua_State* L) const
{
    std::map<std::string, std::vector<SDescribedOverload>> signatures;
    for (const auto& [name, overloads] : functionSignatures_) {
        for (const SOverloadDescribers& describers : overloads) {
            signatures[name].push_back(Describe(L, describers));
        }
    }
    return signatures;
}

} // namespace ZAV::Lua::Detail
