#pragma once

#include "Scripting/Binding/Binder.h"
#include "Scripting/Binding/LiveObject.h"
#include "Scripting/Binding/Operators.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <type_traits>

namespace ZAV::Lua {

namespace Detail {

// The class data stays out of this header: every registration file includes it.
class CClassInfo;

CClassInfo& RegisterClass(lua_State* L, const std::type_info& type, const char* name, FLifeToken lifeToken);
void RegisterBase(lua_State* L, CClassInfo& cls, const std::type_info& base, FCast up, FCast down);
void RegisterMethod(lua_State* L, CClassInfo& cls, const char* name, SOverload overload);
void RegisterProperty(lua_State* L, CClassInfo& cls, const char* name, SOverload getter, SOverload* setter);
void RegisterConstructor(lua_State* L, CClassInfo& cls, SOverload overload);
void RegisterFunction(lua_State* L, const char* name, SOverload overload);
void SetRelease(CClassInfo& cls, std::function<void(void* object)> release);

template <class T>
SLifeToken* LifeTokenOf([[maybe_unused]] void* object)
{
    if constexpr (std::is_base_of_v<CLiveObject, T>) {
        return static_cast<T*>(object)->LifeToken();
    } else {
        return nullptr;
    }
}

} // namespace Detail

// Registers the C++ class T as the script class `name` (a plain global) and reads like it:
//
//     Lua::CClass<CButtonObject>(L, "CButtonObject")
//         .Base<CWidgetObject>()
//         .Def("SetCaption", &CButtonObject::SetCaption)
//         .Def("SetDefaultAnimation", &CButtonObject::SetDefaultAnimation, Lua::Adopt<2>());
//
// Bases are registered before the classes derived from them. Registering T again (under the
// same name) adds to the class.
template <class T>
class CClass {
public:
    CClass(lua_State* L, const char* name)
        : L_(L), info_(&Detail::RegisterClass(L, typeid(T), name, &Detail::LifeTokenOf<T>))
    {
    }

    // A base class, at any offset and through any number of levels; its members become the
    // class's own, and a handle of the class is accepted wherever the base is expected.
    template <class B>
    CClass& Base()
    {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "not a base class");
        Detail::FCast down = nullptr;
        if constexpr (std::is_polymorphic_v<B>) {
            down = [](void* base) -> void* { return dynamic_cast<T*>(static_cast<B*>(base)); };
        }
        Detail::RegisterBase(
            L_, *info_, typeid(B), [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); },
            down);
        return *this;
    }

    // A script constructor T(A...), called as `Name(arguments)`; the script owns the object.
    template <class... A>
    CClass& Constructor()
    {
        Detail::RegisterConstructor(L_, *info_, Detail::MakeOverload([](A... arguments) {
                                        return std::make_unique<T>(std::forward<A>(arguments)...);
                                    }));
        return *this;
    }

    // A method: a member function (const or not; virtual calls stay virtual) or any function
    // or lambda that takes the object first. Several Defs of one name are overloads.
    // Names beginning with "__" are metamethods ("__tostring", "__lt", ...). A lua_State*
    // parameter receives the calling state and takes no script argument.
    // Results: a pointer is the engine's object; a non-const reference is a part of the object
    // (returning *this gives the same script value); a value or const reference is copied.
    template <class F, class... P>
    CClass& Def(const char* name, F function, P...)
    {
        Detail::RegisterMethod(L_, *info_, name, Detail::MakeOverload<P...>(std::move(function)));
        return *this;
    }

    // A data member as a property: read-write, or read-only when the member is const. A member
    // of a class type is handed out by reference: writes go through to this object, which the
    // member's handle keeps alive.
    template <class M, class C>
        requires std::is_member_object_pointer_v<M C::*>
    CClass& Property(const char* name, M C::*member)
    {
        Detail::SOverload getter = MemberGetter(member);
        if constexpr (std::is_const_v<M>) {
            Detail::RegisterProperty(L_, *info_, name, std::move(getter), nullptr);
        } else {
            Detail::SOverload setter =
                Detail::MakeOverload([member](C& object, const M& value) { object.*member = value; });
            Detail::RegisterProperty(L_, *info_, name, std::move(getter), &setter);
        }
        return *this;
    }

    // A property through a getter and a setter (member functions or functions taking the
    // object first).
    template <class G, class S>
    CClass& Property(const char* name, G getter, S setter)
    {
        Detail::SOverload set = Detail::MakeOverload(std::move(setter));
        Detail::RegisterProperty(L_, *info_, name, Detail::MakeOverload(std::move(getter)), &set);
        return *this;
    }

    template <class M, class C>
        requires std::is_member_object_pointer_v<M C::*>
    CClass& ReadOnly(const char* name, M C::*member)
    {
        Detail::RegisterProperty(L_, *info_, name, MemberGetter(member), nullptr);
        return *this;
    }

    template <class G>
    CClass& ReadOnly(const char* name, G getter)
    {
        Detail::RegisterProperty(L_, *info_, name, Detail::MakeOverload(std::move(getter)), nullptr);
        return *this;
    }

    // How an object of T (or of a class derived from it) that a script owns is let go of when
    // the script's handle is collected: `release` takes it over instead of its being deleted at
    // once (an engine object that is still running is freed by the engine later). A derived
    // class's own release function comes first.
    CClass& ReleasedBy(void (*release)(T* object))
    {
        Detail::SetRelease(*info_, [release](void* object) { release(static_cast<T*>(object)); });
        return *this;
    }

    // An operator of Operators.h on T and `Other` (T itself unless given).
    template <class Op, class Other = T>
    CClass& Operator()
    {
        if constexpr (Op::kUnary) {
            return Def(Op::kName, [](const T& value) { return Op::Apply(value); });
        } else {
            return Def(Op::kName, [](const T& left, const Other& right) { return Op::Apply(left, right); });
        }
    }

private:
    template <class M, class C>
    static Detail::SOverload MemberGetter(M C::*member)
    {
        if constexpr (Detail::kIsObject<std::remove_cv_t<M>>) {
            return Detail::MakeOverload<PartOfSelf>([member](C& object) -> M& { return object.*member; });
        } else {
            return Detail::MakeOverload([member](const C& object) -> const M& { return object.*member; });
        }
    }

    lua_State* L_;
    Detail::CClassInfo* info_;
};

// A global function; several registrations under one name are overloads.
template <class F, class... P>
void Function(lua_State* L, const char* name, F function, P...)
{
    Detail::RegisterFunction(L, name, Detail::MakeOverload<P...>(std::move(function)));
}

} // namespace ZAV::Lua
