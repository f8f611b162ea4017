#pragma once

// Kept free of the script headers on purpose: engine classes derive from CLiveObject without
// pulling the binding layer into their own headers.

#include "Helpers/nreLiveObject.h"

#include <string>
#include <type_traits>

namespace ZAV::Lua {

// A script handle holds the token of its object; a call through the handle of a destroyed
// object is the script error "<class> has been destroyed".
using CLiveObject = nreLiveObject;
using SLifeToken = nreLifeToken;

// One object has one engine owner: whoever takes an object over records itself here (the
// binding for every Adopt, the widgets for their animations), and every taker refuses an object
// that has an owner already, as does deleting it from a script.
inline const std::string& EngineOwnerOf(const CLiveObject& object)
{
    return object.LifeToken()->owner;
}
inline void SetEngineOwner(const CLiveObject& object, std::string owner)
{
    object.LifeToken()->owner = std::move(owner);
    object.LifeToken()->SetKeeper(nullptr);
}

// Classes whose objects scripts may point at without liveness: value-like structs that the
// engine never destroys under a script's feet. Opting out is explicit, beside the registration:
//     template <> inline constexpr bool Lua::kWithoutLiveness<nreRect> = true;
template <class T>
inline constexpr bool kWithoutLiveness = false;

template <class T>
inline constexpr bool kHasLiveness = std::is_base_of_v<CLiveObject, T>;

// A handle may point at an object of T that the engine owns: T tracks its liveness or opted out.
template <class T>
concept CanBeBorrowed = kHasLiveness<T> || kWithoutLiveness<T>;

} // namespace ZAV::Lua
