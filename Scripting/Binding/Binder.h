/*
 * Turns a C++ callable into one script overload. Call traits find the signature scripts see, and
 * SBinder scores how well the stack's arguments fit it, converts them, calls and pushes the
 * result. MakeOverload packs SBinder's static functions together with a shared copy of the
 * callable. Adopt policies make a call take an argument object from the script: the object is
 * checked before the call and released only after the call returned. Parameter keys group
 * parameter types that accept the same script values, so two overloads with equal keys can be
 * recognised as alike.
 */
#pragma once

#include "Scripting/Binding/Convert.h"
#include "Scripting/Binding/OverloadSet.h"
#include "Scripting/Binding/Policies.h"

#include <lua.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ZAV::Lua::Detail {

// Carries a return type and the parameter types as scripts see them; it has no members and serves
// only to select SBinder's specialisation.
template <class R, class... A>
struct SSignature {};

// The signature scripts call: a member function takes its object as the first argument.
template <class F>
struct SCallTraits;

// Takes the type of a function object's call operator; the object itself is not a script argument,
// so C is dropped from the signature in every specialisation.
template <class M>
struct SCallOperatorTraits;
template <class C, class R, class... A>
struct SCallOperatorTraits<R (C::*)(A...)> {
    using Type = SSignature<R, A...>;
};
template <class C, class R, class... A>
struct SCallOperatorTraits<R (C::*)(A...) const> {
    using Type = SSignature<R, A...>;
};
template <class C, class R, class... A>
struct SCallOperatorTraits<R (C::*)(A...) noexcept> {
    using Type = SSignature<R, A...>;
};
template <class C, class R, class... A>
struct SCallOperatorTraits<R (C::*)(A...) const noexcept> {
    using Type = SSignature<R, A...>;
};

// Lambdas and other function objects.
template <class F>
struct SCallTraits : SCallOperatorTraits<decltype(&F::operator())> {};
// A plain function pointer keeps its parameters as they are; the noexcept form is listed
// separately because noexcept is part of the function type.
template <class R, class... A>
struct SCallTraits<R (*)(A...)> {
    using Type = SSignature<R, A...>;
};
template <class R, class... A>
struct SCallTraits<R (*)(A...) noexcept> {
    using Type = SSignature<R, A...>;
};
// A member function pointer puts its object first, as a non-const reference, or a const one for a
// const method, so std::invoke receives it as the object to call on.
template <class C, class R, class... A>
struct SCallTraits<R (C::*)(A...)> {
    using Type = SSignature<R, C&, A...>;
};
template <class C, class R, class... A>
struct SCallTraits<R (C::*)(A...) const> {
    using Type = SSignature<R, const C&, A...>;
};
template <class C, class R, class... A>
struct SCallTraits<R (C::*)(A...) noexcept> {
    using Type = SSignature<R, C&, A...>;
};
template <class C, class R, class... A>
struct SCallTraits<R (C::*)(A...) const noexcept> {
    using Type = SSignature<R, const C&, A...>;
};

// Holds one overload's policy types, so they can be unpacked next to the signature's pack.
template <class... P>
struct SPolicyList {};

// The argument a policy adopts (0: none), and whether the method's object keeps it in a slot.
template <class P>
struct SAdoptedArgument : std::integral_constant<int, 0> {
    // The primary template covers every policy that adopts nothing, such as Owned or PartOfSelf.
    static constexpr bool kIntoSlot = false;
};
// N counts script arguments from 1, matching the stack indices of ArgumentIndices; for a method,
// argument 1 is its object.
template <int N>
struct SAdoptedArgument<Adopt<N>> : std::integral_constant<int, N> {
    static constexpr bool kIntoSlot = false;
};
template <int N>
struct SAdoptedArgument<AdoptIntoSlot<N>> : std::integral_constant<int, N> {
    static constexpr bool kIntoSlot = true;
};

// A lua_State* parameter receives the calling state and takes no script argument.
template <class A>
inline constexpr bool kTakesArgument = !std::is_same_v<A, lua_State*>;

// What a parameter takes from scripts: parameters with one key accept the same values with the
// same scores (every number type takes any number, every string type any string, T, T& and
// const T& any handle of T), so two overloads whose keys agree are alike for every call.
template <class A>
auto ParameterKeyOf()
{
    using P = std::remove_cvref_t<A>;
    // Example: int, float and double all get the key double, so the overloads f(int) and f(float)
    // have equal keys.
    if constexpr (kIsNumber<P>) {
        return std::type_identity<double>{};
    } else if constexpr (kIsString<P> || std::is_same_v<P, const char*>) {
        return std::type_identity<std::string>{};
    } else if constexpr (std::is_pointer_v<P>) {
        // A pointer keeps its pointee type but loses its const, so T* and const T* share a key.
        return std::type_identity<std::remove_cv_t<std::remove_pointer_t<P>>*>{};
    } else if constexpr (SIsSharedPtr<P>::value) {
        return std::type_identity<std::shared_ptr<std::remove_cv_t<typename P::element_type>>>{};
    } else {
        // Any other type keys on itself without reference and cv, so T, T& and const T& share a
        // key.
        return std::type_identity<P>{};
    }
}

template <class... K>
struct SParameterKeys {};

// The terminal case: with no parameters left, the collected keys are the result.
template <class Keys, class... A>
struct SKeysOf {
    using Type = Keys;
};
// Appends the key of A unless A is a lua_State*, then recurses on the rest.
template <class... K, class A, class... Rest>
struct SKeysOf<SParameterKeys<K...>, A, Rest...> {
    using Next =
        std::conditional_t<kTakesArgument<A>, SParameterKeys<K..., typename decltype(ParameterKeyOf<A>())::type>,
                           SParameterKeys<K...>>;
    using Type = typename SKeysOf<Next, Rest...>::Type;
};

// Stack index of each parameter's script argument (0 for a lua_State* parameter).
template <class... A>
constexpr std::array<int, sizeof...(A)> ArgumentIndices()
{
    std::array<int, sizeof...(A)> indices{};
    // Example: for (C&, lua_State*, int) the indices are {1, 0, 2}; the state parameter takes no
    // stack slot, so the int reads slot 2.
    int next = 1;
    std::size_t position = 0;
    ((indices[position++] = kTakesArgument<A> ? next++ : 0), ...);
    return indices;
}

template <class F, class Signature, class Policies>
struct SBinder;

// Holds static functions only; overloads share no state apart from the callable that Call
// receives.
template <class F, class R, class... A, class... P>
struct SBinder<F, SSignature<R, A...>, SPolicyList<P...>> {
    // Each flag folds over the policy pack; kAdoptionCount counts the adopting policies, so the
    // duplicate check below runs only when there is more than one.
    static constexpr bool kOwned = (std::is_same_v<P, Owned> || ...);
    static constexpr bool kAdopts = ((SAdoptedArgument<P>::value > 0) || ...);
    static constexpr int kAdoptionCount = (0 + ... + (SAdoptedArgument<P>::value > 0 ? 1 : 0));
    static constexpr std::array<int, sizeof...(A)> kIndex = ArgumentIndices<A...>();
    // Counts only parameters that take a script argument; Match requires exactly this many values
    // on the stack.
    static constexpr int kArity = (0 + ... + (kTakesArgument<A> ? 1 : 0));
    // A non-const reference to an object is taken for a part of the first argument (a member,
    // or the object itself for a method returning *this), so its handle dies with that object.
    static constexpr bool kReturnsObjectReference = std::is_lvalue_reference_v<R> &&
                                                    !std::is_const_v<std::remove_reference_t<R>> &&
                                                    kIsObject<std::remove_cvref_t<R>>;
    // A handle tied to the first argument is either requested or implied by a non-const object
    // reference result; with no script arguments there is nothing to tie it to.
    static constexpr bool kPartOfSelf =
        (std::is_same_v<P, PartOfSelf> || ...) || (kReturnsObjectReference && kArity > 0);
    using Keys = typename SKeysOf<SParameterKeys<>, A...>::Type;

    static int Match(lua_State* L)
    {
        // Overloads are first filtered by exact argument count, so no extra or missing arguments
        // are accepted.
        if (lua_gettop(L) != kArity) {
            return kNoMatch;
        }
        return MatchAll(L, std::index_sequence_for<A...>());
    }

    static int Call([[maybe_unused]] lua_State* L, const void* callable)
    {
        // Every adopting policy checks its argument before the call, so nothing is taken if any
        // check fails.
        if constexpr (kAdopts) {
            (PrepareAdoption<P>(L), ...);
            if constexpr (kAdoptionCount > 1) {
                // Hands the indices of all adopted arguments to a single check, since they have to
                // be compared together rather than one policy at a time.
                EnsureEachTakenOnce(L, {SAdoptedArgument<P>::value...});
            }
            int results = 0;
            try {
                results = CallAll(L, *static_cast<const F*>(callable), std::index_sequence_for<A...>());
            } catch (const CNotTaken&) {
                return 0;
            }
            // Only a call that returned took the object: one that threw leaves it with the script.
            (ReleaseAdopted<P>(L), ...);
            return results;
        } else {
            return CallAll(L, *static_cast<const F*>(callable), std::index_sequence_for<A...>());
        }
    }

    // Lists this overload's adopted arguments with their slot flags; the registration catalog
    // reports them.
    static std::vector<SAdoption> Adoptions()
    {
        std::vector<SAdoption> adoptions;
        (AddAdoption<P>(adoptions), ...);
        return adoptions;
    }

    // Example: for (C&, lua_State*, float) the text is the names of the C argument and the number,
    // joined by ", "; the state parameter is left out.
    static std::string Describe([[maybe_unused]] lua_State* L)
    {
        std::string text;
        (AppendName<A>(L, text), ...);
        return text;
    }

    static std::string DescribeResult(lua_State* L) { return ResultName<R>(L); }

private:
    template <std::size_t... I>
    static int MatchAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>)
    {
        int total = 0;
        // The && fold stops at the first argument that fails, so later ones are not scored, and
        // one failure makes the whole overload kNoMatch; otherwise the scores add up.
        const bool matched = (AddScore<A>(L, kIndex[I], total) && ...);
        return matched ? total : kNoMatch;
    }

    template <class Arg>
    static bool AddScore([[maybe_unused]] lua_State* L, [[maybe_unused]] int index, [[maybe_unused]] int& total)
    {
        if constexpr (kTakesArgument<Arg>) {
            const int score = SArg<Arg>::Match(L, index, EOnDestroyed::Raise);
            total += score;
            return score != kNoMatch;
        } else {
            return true;
        }
    }

    // decltype(auto) passes on whatever reference SArg::Get returns, so reference parameters bind
    // to that object rather than a copy.
    template <class Arg>
    static decltype(auto) ArgumentAt(lua_State* L, [[maybe_unused]] int index)
    {
        if constexpr (kTakesArgument<Arg>) {
            return SArg<Arg>::Get(L, index);
        } else {
            return L;
        }
    }

    template <std::size_t... I>
    static int CallAll([[maybe_unused]] lua_State* L, const F& function, std::index_sequence<I...>)
    {
        // A void result pushes nothing. Otherwise Owned hands a new heap object to the script,
        // PartOfSelf ties the result's handle to stack slot 1, and any other result goes through
        // PushResult.
        if constexpr (std::is_void_v<R>) {
            std::invoke(function, ArgumentAt<A>(L, kIndex[I])...);
            return 0;
        } else if constexpr (kOwned) {
            static_assert(std::is_pointer_v<R>, "Owned applies to a raw pointer result");
            // The unique_ptr takes the pointer straight from the call, so the object is owned
            // before anything is pushed.
            PushHeapOwned(L, std::unique_ptr<std::remove_pointer_t<R>>(
                                 std::invoke(function, ArgumentAt<A>(L, kIndex[I])...)));
            return 1;
        } else if constexpr (kPartOfSelf) {
            static_assert(std::is_pointer_v<R> || std::is_lvalue_reference_v<R>,
                          "PartOfSelf applies to a pointer or reference result");
            if constexpr (std::is_pointer_v<R>) {
                // Slot 1 holds the method's object, and the pushed handle follows that object's
                // life.
                PushPart(L, ViewOf(std::invoke(function, ArgumentAt<A>(L, kIndex[I])...)), 1);
            } else {
                // A reference result is turned into a pointer to the same object before it is
                // viewed.
                PushPart(L, ViewOf(&std::invoke(function, ArgumentAt<A>(L, kIndex[I])...)), 1);
            }
            return 1;
        } else {
            // R is given explicitly, so the declared return type, not the deduced value type,
            // picks the conversion.
            PushResult<R>(L, std::invoke(function, ArgumentAt<A>(L, kIndex[I])...));
            return 1;
        }
    }

    // The parameter that receives script argument `index`.
    template <int Index, std::size_t I = 0>
    static constexpr std::size_t ParameterOf()
    {
        // Returns sizeof...(A) when no parameter takes that argument, which PrepareAdoption's
        // static_assert rejects; example: with indices {1, 0, 2}, argument 2 maps to parameter 2.
        if constexpr (I >= sizeof...(A)) {
            return I;
        } else if constexpr (kIndex[I] == Index) {
            return I;
        } else {
            return ParameterOf<Index, I + 1>();
        }
    }

    template <class Policy>
    static void PrepareAdoption([[maybe_unused]] lua_State* L)
    {
        if constexpr (SAdoptedArgument<Policy>::value > 0) {
            constexpr int kAdopted = SAdoptedArgument<Policy>::value;
            constexpr std::size_t kParameter = ParameterOf<kAdopted>();
            static_assert(kParameter < sizeof...(A), "Adopt names an argument the function does not take");
            using Parameter = std::tuple_element_t<kParameter, std::tuple<A...>>;
            using Adopted = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<Parameter>>>;
            // The script's handle stays behind after the engine took the object, and the engine
            // may destroy it: the handle has to learn of that.
            static_assert(CanBeBorrowed<Adopted>,
                          "an adopted class must derive from Lua::CLiveObject (or opt out through "
                          "Lua::kWithoutLiveness)");
            if constexpr (SAdoptedArgument<Policy>::kIntoSlot) {
                // Argument 1 is the keeper itself, so a slot adoption has to name a later
                // argument.
                static_assert(kAdopted > 1, "AdoptIntoSlot names an argument after the method's object");
                using Keeper = std::remove_cvref_t<std::remove_pointer_t<
                    std::remove_cvref_t<std::tuple_element_t<ParameterOf<1>(), std::tuple<A...>>>>>;
                // The keeper is recognised by its life token when it takes the object again.
                static_assert(kHasLiveness<Keeper>, "the object of an AdoptIntoSlot method must derive from "
                                                    "Lua::CLiveObject");
            }
            // The checks above run at compile time; this one checks the actual value at stack
            // index kAdopted when the call runs.
            EnsureAdoptable(L, kAdopted, SAdoptedArgument<Policy>::kIntoSlot);
        }
    }

    template <class Policy>
    static void ReleaseAdopted([[maybe_unused]] lua_State* L)
    {
        if constexpr (SAdoptedArgument<Policy>::value > 0) {
            // Releases the script's ownership of each adopted argument, now that the call has
            // returned.
            ReleaseOwnership(L, SAdoptedArgument<Policy>::value, SAdoptedArgument<Policy>::kIntoSlot);
        }
    }

    template <class Policy>
    static void AddAdoption([[maybe_unused]] std::vector<SAdoption>& adoptions)
    {
        if constexpr (SAdoptedArgument<Policy>::value > 0) {
            adoptions.push_back({SAdoptedArgument<Policy>::value, SAdoptedArgument<Policy>::kIntoSlot});
        }
    }

    template <class Arg>
    static void AppendName([[maybe_unused]] lua_State* L, [[maybe_unused]] std::string& text)
    {
        // A lua_State* parameter takes no argument and so gets no name.
        if constexpr (kTakesArgument<Arg>) {
            if (!text.empty()) {
                text += ", ";
            }
            text += SArg<Arg>::Name(L);
        }
    }
};

// Wraps a function, member function or lambda as one overload, with the given policies.
template <class... Policies, class F>
SOverload MakeOverload(F function)
{
    using Binder = SBinder<F, typename SCallTraits<F>::Type, SPolicyList<Policies...>>;
    // The callable is stored once as a shared const copy, which Call receives as const void*. The
    // keys travel as the typeid of the Keys list, so equal key lists give the same type_info.
    return SOverload{&Binder::Match,
                     &Binder::Call,
                     &Binder::Describe,
                     &Binder::DescribeResult,
                     std::make_shared<const F>(std::move(function)),
                     &typeid(typename Binder::Keys),
                     Binder::Adoptions()};
}

} // namespace ZAV::Lua::Detail
