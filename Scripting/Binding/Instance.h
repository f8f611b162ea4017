#pragma once

#include "Scripting/Binding/LiveObject.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace ZAV::Lua::Detail {

class CClassInfo;

// Pointer conversion between a class and one of its bases (or back, for polymorphic bases).
using FCast = void* (*)(void* object);
// The life token of an object of a class, for classes deriving from CLiveObject.
using FLifeToken = SLifeToken* (*)(void* object);

// Score of a script value against a parameter type when it does not fit at all.
constexpr int kNoMatch = -1;

enum class EOwnership : std::uint8_t {
    Borrowed, // the engine owns the object; the handle only points at it
    Value,    // a copy living inside the handle's own block
    Heap,     // made by the script (a constructor, an owned result); deleted by the handle
    Shared,   // the handle holds one std::shared_ptr to it
};

// What a conversion does with a handle whose object is gone: a bound call raises the script
// error at once, the engine's own conversions just report that the value does not fit.
enum class EOnDestroyed : std::uint8_t { Raise, NoMatch };

// The head of every script handle (a full userdata); owned storage, if any, follows it.
struct SInstance {
    static constexpr std::uint64_t kMagic = 0x6C75614862696E64ULL;

    std::uint64_t magic = kMagic;
    void* object = nullptr;    // the object, as a pointer to cls's C++ type
    void* identity = nullptr;  // address of the complete object: key of the cache and of ==
    CClassInfo* cls = nullptr; // the object's most-derived registered class
    SLifeToken* token = nullptr;
    void* storage = nullptr;
    void (*destroy)(SInstance& handle) = nullptr; // set while the script owns the object
    EOwnership ownership = EOwnership::Borrowed;
    bool exactIdentity = false; // identity is the complete object (polymorphic or owned types)
};

// What a push knows of a C++ object: its static type and, for polymorphic types, its dynamic
// type and the address of the complete object.
struct SObjectView {
    const std::type_info* staticType = nullptr;
    void* object = nullptr;
    const std::type_info* dynamicType = nullptr;
    void* complete = nullptr;
};

template <class T>
SObjectView ViewOf(T* object)
{
    using Class = std::remove_cv_t<T>;
    auto* mutableObject = const_cast<Class*>(object);
    if constexpr (std::is_polymorphic_v<Class>) {
        if (mutableObject) {
            return {&typeid(Class), mutableObject, &typeid(*mutableObject), dynamic_cast<void*>(mutableObject)};
        }
    }
    return {&typeid(Class), mutableObject, nullptr, mutableObject};
}

// The class an object is pushed as, and where it is.
struct SResolved {
    CClassInfo* cls = nullptr;
    void* object = nullptr;
    void* identity = nullptr;
    bool exactIdentity = false;
};

SInstance* ToInstance(lua_State* L, int index);
bool IsAlive(const SInstance& handle);

// kNoMatch, or the number of base-class steps from the handle's class to `type`.
int MatchObject(lua_State* L, int index, const std::type_info& type, EOnDestroyed onDestroyed);
// The object of a handle that matched `type`, as a pointer to `type`.
void* GetObject(lua_State* L, int index, const std::type_info& type);
// As MatchObject, for handles that hold a std::shared_ptr (nil fits too: an empty pointer).
int MatchShared(lua_State* L, int index, const std::type_info& type, EOnDestroyed onDestroyed);
const std::shared_ptr<void>& SharedHolderOf(lua_State* L, int index);

SResolved Resolve(lua_State* L, const SObjectView& view);
// Pushes the live handle the object already has, if any; true when it did.
bool PushCached(lua_State* L, const SResolved& resolved, EOwnership ownership);
// Pushes a new handle without a metatable, with `storageSize` bytes of storage for the caller.
SInstance& NewHandle(lua_State* L, const SResolved& resolved, EOwnership ownership, std::size_t storageSize,
                     std::size_t storageAlign);
// Finishes the handle on top of the stack: metatable, life token (the object's own, else
// `fallbackToken`) and its entry in the handle cache.
void Seal(lua_State* L, SInstance& handle, SLifeToken* fallbackToken = nullptr);

// A handle that points at an object the engine owns; the same live handle when there is one.
void PushBorrowed(lua_State* L, const SObjectView& view);
// A handle on a part of the value at ownerIndex (a member, a nested struct): it keeps the
// owner alive and dies with it.
void PushPart(lua_State* L, const SObjectView& view, int ownerIndex);
void PushSharedHolder(lua_State* L, const SObjectView& view, std::shared_ptr<void> holder);

// The one rule of every taker of an object a script hands over. The engine may take the object
// of a handle unless it lives inside its handle or is shared through it, or an engine object
// owns it already (EngineOwnerOf) and `keeper` is not that owner's token, recorded when it took
// the object into a slot of its own (null for a taker that keeps nothing in slots). Throws
// COwnershipError naming the owner.
void EnsureAdoptable(SInstance& handle, SLifeToken* keeper);
// The engine has taken the object over: the handle stops owning it, `owner` is recorded as the
// object's owner unless the taker recorded itself in its own words meanwhile, and `keeper`, if
// any, as the one that may take it again.
void RecordAdoption(SInstance& handle, const std::string& owner, SLifeToken* keeper);

// The rule for argument `index` of the function being called (Adopt, AdoptIntoSlot: the keeper
// is then the method's object), as a script error.
void EnsureAdoptable(lua_State* L, int index, bool intoSlot);
// A script error when one object is given as two of the arguments a function takes over (the
// indices; 0 stands for none): the function would take it twice, and free it twice when it
// failed half-way. Checked with the rest before the function takes anything.
void EnsureEachTakenOnce(lua_State* L, std::initializer_list<int> indices);
// Records the adoption of argument `index` by the function being called.
void ReleaseOwnership(lua_State* L, int index, bool intoSlot);
// A script error when the object already has a handle that owns it: a second owner would
// delete it twice.
void RefuseSecondOwner(lua_State* L, const SResolved& resolved);

// "__gc" of every handle.
int CollectHandle(lua_State* L);

template <class T>
void DestroyValue(SInstance& handle)
{
    static_cast<T*>(handle.storage)->~T();
}

template <class T>
void DeleteHeapObject(SInstance& handle)
{
    delete *static_cast<T**>(handle.storage);
}

} // namespace ZAV::Lua::Detail
