#pragma once

#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include <string>

namespace ZAV {

// The script callbacks that an object runs, with itself as the one argument, when it finishes
// (a composition's run, a movie, the credits roll). Running the list does not empty it: an
// action that is not one-shot runs again at every end. Owners drop the list when their screen is
// about to go away (CObject::ResetPendingState), so no action runs into a dying screen.
class CEndActions {
public:
    // The global script function `name`.
    void Add(const std::string& name) { providers_.AddProvider(name); }
    // The method `name` of a script object.
    void Add(const std::string& name, const Lua::CRef& object) { providers_.AddProvider(name, object); }
    // Takes the provider over: before the others when atFront; dropped after its next run when
    // once.
    void Add(CScriptInvokeProvider* provider, bool atFront = false, bool once = false)
    {
        providers_.Add(provider, atFront, once);
    }
    void Clear() { providers_.Clear(); }

    // Runs every action of the list as it stands now, in order. Actions added meanwhile wait for
    // the next end; actions removed or cleared meanwhile do not run. The owner may be destroyed
    // by an action: it stays allocated until the object manager's next update pass.
    template <class Owner>
    void InvokeAll(Owner* owner)
    {
        providers_.InvokeAll(owner);
    }

    std::size_t GetCount() const { return providers_.GetCount(); }
    CScriptInvokeProviderManager& Providers() { return providers_; }

private:
    CScriptInvokeProviderManager providers_;
};

} // namespace ZAV
