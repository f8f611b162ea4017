#include "Scripting/Binding/Instance.h"

#include "Scripting/Binding/ClassInfo.h"
#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/OverloadSet.h"
#include "Scripting/Binding/StateData.h"
#include "Scripting/Binding/TypeName.h"

#include <iterator>
#include <new>
#include <string>

namespace ZAV::Lua::Detail {

namespace {

int RaiseDestroyed(lua_State* L, const SInstance& handle)
{
    return luaL_error(L, "%s has been destroyed", handle.cls->Name().c_str());
}

int AbsoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

void DestroySharedHolder(SInstance& handle)
{
    static_cast<std::shared_ptr<void>*>(handle.storage)->~shared_ptr();
}

} // namespace

SInstance* ToInstance(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(SInstance)) {
        return nullptr;
    }
    auto* handle = static_cast<SInstance*>(lua_touserdata(L, index));
    return handle->magic == SInstance::kMagic ? handle : nullptr;
}

bool IsAlive(const SInstance& handle)
{
    return !handle.token || handle.token->alive.load(std::memory_order_acquire);
}

int MatchObject(lua_State* L, int index, const std::type_info& type, EOnDestroyed onDestroyed)
{
    SInstance* handle = ToInstance(L, index);
    if (!handle) {
        return kNoMatch;
    }
    if (!IsAlive(*handle)) {
        if (onDestroyed == EOnDestroyed::NoMatch) {
            return kNoMatch;
        }
        RaiseDestroyed(L, *handle);
    }
    void* object = handle->object;
    int steps = 0;
    return handle->cls->CastTo(object, type, steps) ? steps : kNoMatch;
}

void* GetObject(lua_State* L, int index, const std::type_info& type)
{
    // The value matched already: it is a handle, and the checks of ToInstance need not run again.
    const auto* handle = static_cast<const SInstance*>(lua_touserdata(L, index));
    void* object = handle->object;
    int steps = 0;
    handle->cls->CastTo(object, type, steps);
    return object;
}

int MatchShared(lua_State* L, int index, const std::type_info& type, EOnDestroyed onDestroyed)
{
    if (lua_isnil(L, index)) {
        return 0;
    }
    const int score = MatchObject(L, index, type, onDestroyed);
    if (score == kNoMatch || ToInstance(L, index)->ownership != EOwnership::Shared) {
        return kNoMatch;
    }
    return score;
}

const std::shared_ptr<void>& SharedHolderOf(lua_State* L, int index)
{
    static const std::shared_ptr<void> empty;
    SInstance* handle = ToInstance(L, index);
    return handle ? *static_cast<std::shared_ptr<void>*>(handle->storage) : empty;
}

SResolved Resolve(lua_State* L, const SObjectView& view)
{
    CStateData& state = CStateData::Of(L);
    if (view.dynamicType) {
        if (CClassInfo* exact = state.FindClass(*view.dynamicType)) {
            return {exact, view.complete, view.complete, true};
        }
    }
    CClassInfo* cls = state.FindClass(*view.staticType);
    if (!cls) {
        throw CBindingError("C++ type '" + Demangle(*view.staticType) + "' has no script class");
    }
    void* object = view.object;
    if (view.dynamicType) {
        // A class the scripts do not know (the application class over the engine class): the
        // deepest registered class it derives from stands in for it.
        cls = cls->Deepest(object);
        return {cls, object, view.complete, true};
    }
    return {cls, object, object, false};
}

bool PushCached(lua_State* L, const SResolved& resolved, EOwnership ownership)
{
    PushRegistrySlot(L, kHandleCacheKey);
    lua_pushlightuserdata(L, resolved.identity);
    lua_rawget(L, -2);
    const SInstance* handle = ToInstance(L, -1);
    // An untracked object at the address of a dead one of the same class cannot be told from
    // it; a tracked one can: its token differs, and the dead handle's token is dead.
    if (handle && handle->cls == resolved.cls && handle->object == resolved.object && IsAlive(*handle) &&
        (ownership == EOwnership::Borrowed || handle->ownership == ownership)) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 2);
    return false;
}

SInstance& NewHandle(lua_State* L, const SResolved& resolved, EOwnership ownership, std::size_t storageSize,
                     std::size_t storageAlign)
{
    // Lua aligns a block for its largest basic type only; over-aligned storage gets padding.
    const std::size_t padding = storageAlign > alignof(SInstance) ? storageAlign - 1 : 0;
    void* block = lua_newuserdata(L, sizeof(SInstance) + storageSize + padding);
    auto* handle = new (block) SInstance;
    handle->object = resolved.object;
    handle->identity = resolved.identity;
    handle->cls = resolved.cls;
    handle->exactIdentity = resolved.exactIdentity;
    handle->ownership = ownership;
    if (storageSize > 0) {
        void* storage = static_cast<char*>(block) + sizeof(SInstance);
        std::size_t space = storageSize + padding;
        handle->storage = std::align(storageAlign, storageSize, storage, space);
    }
    return *handle;
}

void Seal(lua_State* L, SInstance& handle, SLifeToken* fallbackToken)
{
    SLifeToken* token = handle.cls->LifeTokenOf(handle.object);
    if (!token) {
        token = fallbackToken;
    }
    if (token) {
        token->Hold();
        handle.token = token;
    }
    handle.cls->PushMetatable(L);
    lua_setmetatable(L, -2);

    PushRegistrySlot(L, kHandleCacheKey);
    lua_pushlightuserdata(L, handle.identity);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void PushBorrowed(lua_State* L, const SObjectView& view)
{
    if (!view.object) {
        lua_pushnil(L);
        return;
    }
    const SResolved resolved = Resolve(L, view);
    if (PushCached(L, resolved, EOwnership::Borrowed)) {
        return;
    }
    Seal(L, NewHandle(L, resolved, EOwnership::Borrowed, 0, 1));
}

void PushPart(lua_State* L, const SObjectView& view, int ownerIndex)
{
    ownerIndex = AbsoluteIndex(L, ownerIndex);
    if (!view.object) {
        lua_pushnil(L);
        return;
    }
    const SResolved resolved = Resolve(L, view);
    const SInstance* owner = ToInstance(L, ownerIndex);
    if (!PushCached(L, resolved, EOwnership::Borrowed)) {
        Seal(L, NewHandle(L, resolved, EOwnership::Borrowed, 0, 1), owner ? owner->token : nullptr);
    }
    if (!owner || lua_rawequal(L, -1, ownerIndex)) {
        return;
    }
    // The handle's environment holds the owner, so the owner lives at least as long.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, ownerIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
}

void PushSharedHolder(lua_State* L, const SObjectView& view, std::shared_ptr<void> holder)
{
    if (!view.object) {
        lua_pushnil(L);
        return;
    }
    const SResolved resolved = Resolve(L, view);
    if (PushCached(L, resolved, EOwnership::Shared)) {
        return;
    }
    SInstance& handle =
        NewHandle(L, resolved, EOwnership::Shared, sizeof(std::shared_ptr<void>), alignof(std::shared_ptr<void>));
    new (handle.storage) std::shared_ptr<void>(std::move(holder));
    handle.destroy = &DestroySharedHolder;
    Seal(L, handle);
}

namespace {

// The method's object (argument 1) when it keeps argument `index` in a slot of its own.
SLifeToken* KeeperOf(lua_State* L, int index, bool intoSlot)
{
    const SInstance* self = intoSlot && index > 1 ? ToInstance(L, 1) : nullptr;
    return self && IsAlive(*self) ? self->token : nullptr;
}

} // namespace

void EnsureAdoptable(SInstance& handle, SLifeToken* keeper)
{
    if (handle.ownership != EOwnership::Borrowed && handle.ownership != EOwnership::Heap) {
        throw COwnershipError("this " + handle.cls->Name() +
                              " lives inside its script value and cannot be handed to the engine");
    }
    // A second owner would free it a second time; the keeper may take it into another slot.
    SLifeToken* token = handle.token;
    if (token && IsAlive(handle) && !token->owner.empty() && !token->IsKeptBy(keeper)) {
        throw COwnershipError("this " + handle.cls->Name() + " belongs to " + token->owner +
                              " already; give each taker its own copy");
    }
}

void RecordAdoption(SInstance& handle, const std::string& owner, SLifeToken* keeper)
{
    if (handle.ownership == EOwnership::Heap) {
        handle.ownership = EOwnership::Borrowed;
        handle.destroy = nullptr;
    }
    if (!handle.token || !IsAlive(handle)) {
        return;
    }
    // The taker may have recorded itself in its own words during the call (the widgets do); an
    // owner recorded before the call would have been refused.
    SLifeToken& token = *handle.token;
    if (token.owner.empty()) {
        token.owner = owner;
    }
    if (keeper) {
        token.SetKeeper(keeper);
    }
}

void EnsureAdoptable(lua_State* L, int index, bool intoSlot)
{
    if (SInstance* handle = ToInstance(L, index)) {
        EnsureAdoptable(*handle, KeeperOf(L, index, intoSlot));
    }
}

void EnsureEachTakenOnce(lua_State* L, std::initializer_list<int> indices)
{
    for (auto first = indices.begin(); first != indices.end(); ++first) {
        const SInstance* taken = *first > 0 ? ToInstance(L, *first) : nullptr;
        if (!taken || !taken->identity) {
            continue;
        }
        for (auto second = std::next(first); second != indices.end(); ++second) {
            const SInstance* again = *second > 0 ? ToInstance(L, *second) : nullptr;
            if (again && again->identity == taken->identity) {
                throw COwnershipError("this " + taken->cls->Name() + " is given as arguments " +
                                      std::to_string(*first) + " and " + std::to_string(*second) +
                                      "; give each its own copy");
            }
        }
    }
}

void ReleaseOwnership(lua_State* L, int index, bool intoSlot)
{
    if (SInstance* handle = ToInstance(L, index)) {
        const COverloadSet* taker = CStateData::Of(L).Calling();
        RecordAdoption(*handle, taker ? taker->Name() : "the engine", KeeperOf(L, index, intoSlot));
    }
}

void RefuseSecondOwner(lua_State* L, const SResolved& resolved)
{
    PushRegistrySlot(L, kHandleCacheKey);
    lua_pushlightuserdata(L, resolved.identity);
    lua_rawget(L, -2);
    const SInstance* handle = ToInstance(L, -1);
    const bool owned = handle && handle->ownership != EOwnership::Borrowed && IsAlive(*handle);
    lua_pop(L, 2);
    if (owned) {
        throw CBindingError("this " + resolved.cls->Name() +
                            " already belongs to a script value and cannot be handed over again");
    }
}

int CollectHandle(lua_State* L)
{
    SInstance* handle = ToInstance(L, 1);
    if (!handle) {
        return 0;
    }
    // Deleting the object may release references into the state, even the last one.
    CStateData::CBusy busy(handle->cls->State());
    if (auto destroy = handle->destroy) {
        handle->destroy = nullptr;
        // A class may say how its objects are let go of (the engine's objects: not while they run).
        if (handle->ownership != EOwnership::Heap || !handle->cls->Release(handle->object)) {
            destroy(*handle);
        }
    }
    if (handle->token) {
        handle->token->Drop();
        handle->token = nullptr;
    }
    // A finalized handle is no handle any more, should a script reach it again (through the
    // debug library's metatable access, or a finalizer that stored it).
    handle->magic = 0;
    return 0;
}

} // namespace ZAV::Lua::Detail
