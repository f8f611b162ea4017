#pragma once

#include "Scripting/Binding/Errors.h"
#include "Scripting/Binding/Instance.h"
#include "Scripting/Binding/Ref.h"
#include "Scripting/Binding/TypeName.h"

#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ZAV::Lua::Detail {

// Scores: the overload with the lowest sum over its arguments wins. An exact class scores 0 and
// each base-class step 1 more; a CRef takes anything, so any typed parameter beats it.
constexpr int kExactScore = 0;
constexpr int kAnyValueScore = 100;

template <class T>
struct SIsSharedPtr : std::false_type {};
template <class T>
struct SIsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct SIsUniquePtr : std::false_type {};
template <class T>
struct SIsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct SIsRefWrapper : std::false_type {};
template <class T>
struct SIsRefWrapper<std::reference_wrapper<T>> : std::true_type {};

template <class T>
inline constexpr bool kIsNumber = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;
template <class T>
inline constexpr bool kIsString = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
// Everything else of class type is an object of a registered script class.
template <class T>
inline constexpr bool kIsObject = std::is_class_v<T> && !kIsString<T> && !std::is_same_v<T, CRef> &&
                                  !SIsSharedPtr<T>::value && !SIsUniquePtr<T>::value && !SIsRefWrapper<T>::value;

// Numbers become integers through 64 bits, so a narrower integer wraps (0xFFFFFFFF gives -1 as
// an int) instead of saturating; NaN gives 0 and out-of-range values the nearest limit.
inline std::int64_t NumberToInt64(lua_Number number)
{
    constexpr lua_Number kTwoPow63 = 9223372036854775808.0;
    if (number != number) {
        return 0;
    }
    if (number >= kTwoPow63) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (number < -kTwoPow63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(number);
}

inline std::uint64_t NumberToUint64(lua_Number number)
{
    constexpr lua_Number kTwoPow63 = 9223372036854775808.0;
    constexpr lua_Number kTwoPow64 = 18446744073709551616.0;
    if (number >= kTwoPow64) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    if (number >= kTwoPow63) {
        return static_cast<std::uint64_t>(number);
    }
    return static_cast<std::uint64_t>(NumberToInt64(number));
}

// A number beyond a float's reach keeps its side of 0: too large is an infinity, and one too
// near 0 for a float (1e-310) is the float nearest 0 on its side, not 0 itself, so the callee
// still tells a positive or negative number from 0 (a speed of 0 holds a run; 1e-310 is refused).
inline float NumberToFloat(lua_Number number)
{
    constexpr lua_Number kMax = std::numeric_limits<float>::max();
    constexpr float kNearest = std::numeric_limits<float>::denorm_min();
    if (number > kMax) {
        return std::numeric_limits<float>::infinity();
    }
    if (number < -kMax) {
        return -std::numeric_limits<float>::infinity();
    }
    const float rounded = static_cast<float>(number);
    if (rounded == 0.0f && number != 0.0) {
        return number > 0.0 ? kNearest : -kNearest;
    }
    return rounded;
}

template <class T>
T NumberTo(lua_Number number)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(NumberTo<std::underlying_type_t<T>>(number));
    } else if constexpr (std::is_same_v<T, float>) {
        return NumberToFloat(number);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(number);
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(std::uint64_t)) {
        return static_cast<T>(NumberToUint64(number));
    } else {
        return static_cast<T>(NumberToInt64(number));
    }
}

// SArg<P>: how a script value becomes an argument of C++ parameter type P.
//   Match(L, index, onDestroyed): kNoMatch or a score.
//   Get(L, index): the value, after a successful Match.
//   Name(L): the parameter as error messages show it.
template <class P>
struct SArg;

template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, bool>
struct SArg<P> {
    static int Match(lua_State* L, int index, EOnDestroyed)
    {
        return lua_type(L, index) == LUA_TBOOLEAN ? kExactScore : kNoMatch;
    }
    static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
    static std::string Name(lua_State*) { return "boolean"; }
};

template <class P>
    requires kIsNumber<std::remove_cvref_t<P>>
struct SArg<P> {
    using Number = std::remove_cvref_t<P>;
    static int Match(lua_State* L, int index, EOnDestroyed)
    {
        return lua_type(L, index) == LUA_TNUMBER ? kExactScore : kNoMatch;
    }
    static Number Get(lua_State* L, int index) { return NumberTo<Number>(lua_tonumber(L, index)); }
    static std::string Name(lua_State* L) { return ScriptTypeName(L, typeid(Number)); }
};

// Length-aware: precompiled chunks and binary data hold zero bytes.
template <class P>
    requires kIsString<std::remove_cvref_t<P>>
struct SArg<P> {
    using String = std::remove_cvref_t<P>;
    static int Match(lua_State* L, int index, EOnDestroyed)
    {
        return lua_type(L, index) == LUA_TSTRING ? kExactScore : kNoMatch;
    }
    static String Get(lua_State* L, int index)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return String(text, length);
    }
    static std::string Name(lua_State*) { return "string"; }
};

template <>
struct SArg<const char*> {
    static int Match(lua_State* L, int index, EOnDestroyed)
    {
        return lua_type(L, index) == LUA_TSTRING ? kExactScore : kNoMatch;
    }
    static const char* Get(lua_State* L, int index) { return lua_tostring(L, index); }
    static std::string Name(lua_State*) { return "string"; }
};

template <class P>
    requires std::is_same_v<std::remove_cvref_t<P>, CRef>
struct SArg<P> {
    static int Match(lua_State*, int, EOnDestroyed) { return kAnyValueScore; }
    static CRef Get(lua_State* L, int index) { return CRef(L, index); }
    static std::string Name(lua_State*) { return "any"; }
};

// nil is the null pointer.
template <class T>
    requires kIsObject<std::remove_cv_t<T>>
struct SArg<T*> {
    using Class = std::remove_cv_t<T>;
    static int Match(lua_State* L, int index, EOnDestroyed onDestroyed)
    {
        return lua_isnil(L, index) ? kExactScore : MatchObject(L, index, typeid(Class), onDestroyed);
    }
    static T* Get(lua_State* L, int index)
    {
        return lua_isnil(L, index) ? nullptr : static_cast<T*>(GetObject(L, index, typeid(Class)));
    }
    static std::string Name(lua_State* L) { return ScriptTypeName(L, typeid(Class)) + " or nil"; }
};

// T&, const T& and T by value (copied from the handle's object).
template <class P>
    requires kIsObject<std::remove_cvref_t<P>>
struct SArg<P> {
    using Class = std::remove_cvref_t<P>;
    using Object = std::remove_reference_t<P>;
    static int Match(lua_State* L, int index, EOnDestroyed onDestroyed)
    {
        return MatchObject(L, index, typeid(Class), onDestroyed);
    }
    static Object& Get(lua_State* L, int index)
    {
        return *static_cast<Object*>(GetObject(L, index, typeid(Class)));
    }
    static std::string Name(lua_State* L) { return ScriptTypeName(L, typeid(Class)); }
};

template <class P>
    requires SIsSharedPtr<std::remove_cvref_t<P>>::value
struct SArg<P> {
    using Holder = std::remove_cvref_t<P>;
    using Class = std::remove_cv_t<typename Holder::element_type>;
    static int Match(lua_State* L, int index, EOnDestroyed onDestroyed)
    {
        return MatchShared(L, index, typeid(Class), onDestroyed);
    }
    static Holder Get(lua_State* L, int index)
    {
        if (lua_isnil(L, index)) {
            return Holder();
        }
        return Holder(SharedHolderOf(L, index),
                      static_cast<typename Holder::element_type*>(GetObject(L, index, typeid(Class))));
    }
    static std::string Name(lua_State* L) { return "shared " + ScriptTypeName(L, typeid(Class)); }
};

// Copies a value into a new script-owned handle.
template <class V>
void PushCopy(lua_State* L, V&& value)
{
    using T = std::remove_cvref_t<V>;
    const SResolved resolved = Resolve(L, SObjectView{&typeid(T)});
    SInstance& handle = NewHandle(L, resolved, EOwnership::Value, sizeof(T), alignof(T));
    T* copy = new (handle.storage) T(std::forward<V>(value));
    handle.object = copy;
    handle.identity = copy;
    handle.exactIdentity = true;
    handle.destroy = &DestroyValue<T>;
    Seal(L, handle);
}

// A heap object the script owns from now on; nil for null.
template <class T>
void PushHeapOwned(lua_State* L, std::unique_ptr<T> object)
{
    if (!object) {
        lua_pushnil(L);
        return;
    }
    const SObjectView view = ViewOf(object.get());
    const SResolved resolved = Resolve(L, view);
    try {
        RefuseSecondOwner(L, resolved);
    } catch (...) {
        // The object is the other owner's: deleting it here would be the first of two deletes.
        static_cast<void>(object.release());
        throw;
    }
    SInstance& handle = NewHandle(L, resolved, EOwnership::Heap, sizeof(T*), alignof(T*));
    handle.exactIdentity = true;
    new (handle.storage) T*(object.release());
    handle.destroy = &DeleteHeapObject<T>;
    Seal(L, handle);
}

// An object the engine owns, handed to a script by pointer or reference: the script's handle
// may outlive it, so a polymorphic class (an engine object, not a value) must track liveness.
template <class T>
void PushBorrowedObject(lua_State* L, T* object)
{
    using Class = std::remove_cv_t<T>;
    static_assert(!std::is_polymorphic_v<Class> || CanBeBorrowed<Class>,
                  "a polymorphic class handed to scripts by pointer must derive from "
                  "Lua::CLiveObject (or opt out through Lua::kWithoutLiveness)");
    PushBorrowed(L, ViewOf(object));
}

template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& holder)
{
    PushSharedHolder(L, ViewOf(holder.get()), std::shared_ptr<void>(holder, nullptr));
}

// Pushes a C++ value for a script: numbers, bools, strings, CRefs as themselves; objects given
// by pointer or std::reference_wrapper point at the engine's object; objects given by value
// are copied into the script; unique_ptr hands the object to the script, shared_ptr shares it.
template <class V>
void Push(lua_State* L, V&& value)
{
    using T = std::remove_cvref_t<V>;
    using Decayed = std::decay_t<V>;
    if constexpr (std::is_same_v<Decayed, const char*> || std::is_same_v<Decayed, char*>) {
        const char* text = value;
        if (text) {
            lua_pushstring(L, text);
        } else {
            lua_pushnil(L);
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        lua_pushboolean(L, value ? 1 : 0);
    } else if constexpr (std::is_enum_v<T>) {
        lua_pushnumber(L, static_cast<lua_Number>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (kIsNumber<T>) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
    } else if constexpr (kIsString<T>) {
        lua_pushlstring(L, value.data(), value.size());
    } else if constexpr (std::is_same_v<T, CRef>) {
        value.Push(L);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (std::is_pointer_v<T>) {
        static_assert(kIsObject<std::remove_cv_t<std::remove_pointer_t<T>>>,
                      "only pointers to objects of script classes can be pushed");
        PushBorrowedObject(L, value);
    } else if constexpr (SIsRefWrapper<T>::value) {
        PushBorrowedObject(L, &value.get());
    } else if constexpr (SIsUniquePtr<T>::value) {
        PushHeapOwned(L, std::move(value));
    } else if constexpr (SIsSharedPtr<T>::value) {
        PushShared(L, value);
    } else {
        static_assert(kIsObject<T>, "no script conversion for this type");
        PushCopy(L, std::forward<V>(value));
    }
}

// Pushes what a bound function returned: as Push, except that a non-const reference to an
// object is the object itself (a method returning *this gives the script the same value).
template <class R>
void PushResult(lua_State* L, R&& value)
{
    using Object = std::remove_reference_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<Object> &&
                  kIsObject<std::remove_cv_t<Object>>) {
        PushBorrowedObject(L, &value);
    } else {
        Push(L, std::forward<R>(value));
    }
}

// What a bound function answers, as the script reference names it: a number type as the
// parameters name theirs, "boolean", "string", "any" for a script value, the script class of an
// object however it is handed over (a pointer's answer may also be nil), "" for nothing.
template <class R>
std::string ResultName([[maybe_unused]] lua_State* L)
{
    using T = std::remove_cvref_t<R>;
    using Decayed = std::decay_t<R>;
    if constexpr (std::is_void_v<T>) {
        return {};
    } else if constexpr (std::is_same_v<Decayed, const char*> || std::is_same_v<Decayed, char*> || kIsString<T>) {
        return "string";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (kIsNumber<T>) {
        return ScriptTypeName(L, typeid(T));
    } else if constexpr (std::is_same_v<T, CRef>) {
        return "any";
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return "nil";
    } else if constexpr (std::is_pointer_v<T>) {
        return ScriptTypeName(L, typeid(std::remove_cv_t<std::remove_pointer_t<T>>));
    } else if constexpr (SIsRefWrapper<T>::value) {
        return ScriptTypeName(L, typeid(std::remove_cv_t<typename T::type>));
    } else if constexpr (SIsUniquePtr<T>::value || SIsSharedPtr<T>::value) {
        return ScriptTypeName(L, typeid(std::remove_cv_t<typename T::element_type>));
    } else {
        return ScriptTypeName(L, typeid(T));
    }
}

// Converts the value at index for the engine (a call's result, CRef::As). Results must own
// their value: a char pointer or a string view would point into a popped Lua string.
template <class R>
    requires(!std::is_reference_v<R> && !std::is_same_v<R, const char*> && !std::is_same_v<R, std::string_view>)
bool CanConvert(lua_State* L, int index)
{
    return SArg<R>::Match(L, index, EOnDestroyed::NoMatch) != kNoMatch;
}

[[noreturn]] void CastFailed(lua_State* L, int index, const std::type_info& type, const char* what);

template <class R>
R ConvertAt(lua_State* L, int index, const char* what)
{
    if (!CanConvert<R>(L, index)) {
        CastFailed(L, index, typeid(R), what);
    }
    return SArg<R>::Get(L, index);
}

// Restores the stack top on every way out, exceptions included.
class CStackGuard {
public:
    explicit CStackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~CStackGuard() { lua_settop(L_, top_); }
    CStackGuard(const CStackGuard&) = delete;
    CStackGuard& operator=(const CStackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

} // namespace ZAV::Lua::Detail

namespace ZAV::Lua {

template <class T>
T CRef::As() const
{
    lua_State* L = State();
    if (!L) {
        throw CBindingError("conversion of an empty script reference");
    }
    Detail::CStackGuard guard(L);
    Push(L);
    return Detail::ConvertAt<T>(L, -1, "script reference");
}

template <class T>
bool CRef::Is() const
{
    lua_State* L = State();
    if (!L) {
        return false;
    }
    Detail::CStackGuard guard(L);
    Push(L);
    return Detail::CanConvert<T>(L, -1);
}

template <class T>
void CRef::Set(const char* key, T&& value) const
{
    lua_State* L = TableState();
    Detail::CStackGuard guard(L);
    Push(L);
    lua_pushstring(L, key);
    Detail::Push(L, std::forward<T>(value));
    lua_rawset(L, -3);
}

template <class T>
void CRef::Set(int index, T&& value) const
{
    lua_State* L = TableState();
    Detail::CStackGuard guard(L);
    Push(L);
    Detail::Push(L, std::forward<T>(value));
    lua_rawseti(L, -2, index);
}

// The object of a script value the engine got from a call (a result, a field), taken over by
// `keeper` into a slot of its own under the rule of AdoptIntoSlot; `owner` names the keeper in
// later refusals. Nil gives null. A value that does not convert is a CCastError as for As
// (`what` names the value); an object that another owner has, or that lives inside its script
// value, is a COwnershipError naming the owner, and stays as it was.
template <class T>
T* AdoptValue(const CRef& value, const char* what, const std::string& owner, const CLiveObject& keeper)
{
    static_assert(CanBeBorrowed<T>, "an adopted class must derive from Lua::CLiveObject");
    lua_State* L = value.State();
    if (!L) {
        throw CBindingError(std::string("adoption of an empty script reference: ") + what);
    }
    Detail::CStackGuard guard(L);
    value.Push(L);
    T* object = Detail::ConvertAt<T*>(L, -1, what);
    if (Detail::SInstance* handle = object ? Detail::ToInstance(L, -1) : nullptr) {
        Detail::EnsureAdoptable(*handle, keeper.LifeToken());
        Detail::RecordAdoption(*handle, owner, keeper.LifeToken());
    }
    return object;
}

// A reference to a C++ value pushed as Push does.
template <class T>
CRef MakeRef(lua_State* L, T&& value)
{
    Detail::CStackGuard guard(L);
    Detail::Push(L, std::forward<T>(value));
    return CRef(L, -1);
}

} // namespace ZAV::Lua
