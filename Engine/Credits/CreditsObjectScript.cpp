/*
 * Registers the credits roll with Lua. It defines the script class "CCreditsObject" on the
 * "CObject" base, with its setters, the end-action methods that DefEndActions adds and the
 * key-prefix pair, and it adds the global factory "CreateCreditsObject". The three animation
 * setters are bound with the binding's adopt policy on their second slot, for the animation passed
 * in.
 */
#include "Engine/Credits/CreditsObjectScript.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Credits/CreditsObject.h"
#include "Engine/Object/EndActionsScript.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterCreditsObjectScript(lua_State* state)
{
    Lua::CClass<CCreditsObject> cls(state, "CCreditsObject");
    // The base link lets a script call the "CObject" methods on a credits roll as well.
    cls.Base<CObject>()
        .Def("SetNameTextColor", &CCreditsObject::SetNameTextColor)
        .Def("SetGroupTextColor", &CCreditsObject::SetGroupTextColor)
        .Def("SetNamesFontName", &CCreditsObject::SetNamesFontName)
        .Def("SetGroupsFontName", &CCreditsObject::SetGroupsFontName)
        .Def("SetVEAnimation", &CCreditsObject::SetVEAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetGameLogoAnimation", &CCreditsObject::SetGameLogoAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetCompanyLogoAnimation", &CCreditsObject::SetCompanyLogoAnimation, Lua::AdoptIntoSlot<2>())
        .Def("SetRect", &CCreditsObject::SetRect)
        .Def("SetCyclic", &CCreditsObject::SetCyclic)
        .Def("SetSpeed", &CCreditsObject::SetSpeed);
    // Adds the shared end-action methods to the same class object between the two chains of
    // definitions.
    DefEndActions(cls);
    // Beyond the roll's own methods: the language prefix of its keys.
    cls.Def("SetKeyPrefix", &CCreditsObject::SetKeyPrefix).Def("GetKeyPrefix", &CCreditsObject::GetKeyPrefix);
    // A free global function, not a method of the class, so scripts call it without an instance.
    Lua::Function(state, "CreateCreditsObject", &CreateCreditsObject);
}

} // namespace ZAV
