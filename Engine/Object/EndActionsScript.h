#pragma once

#include "Engine/Object/EndActions.h"
#include "Management/Invokers/ScriptInvokeProviderScript.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

// The end-action methods of an owner's script class: "AddEndAction" (name), (name, object),
// (provider), (provider, atFront, once) and "ClearEndActions". The owner class offers
// `CEndActions& GetEndActions()`.
template <class Owner>
void DefEndActions(Lua::CClass<Owner>& cls)
{
    DefProviderAdders(
        cls, "AddEndAction",
        +[](Owner& owner) -> CScriptInvokeProviderManager& { return owner.GetEndActions().Providers(); });
    cls.Def("ClearEndActions", [](Owner& owner) { owner.GetEndActions().Clear(); });
}

} // namespace ZAV
