#pragma once

#include "Management/Invokers/ScriptInvokeProvider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZAV {

// The ordered, owning list of script callbacks that an engine object keeps for one of its
// events, with one-shot entries that leave the list before their call.
class CScriptInvokeProviderManager {
public:
    CScriptInvokeProviderManager();
    // Safe from inside one of its own callbacks: the running passes stop, and the providers
    // are freed once the outermost one has unwound.
    ~CScriptInvokeProviderManager();
    CScriptInvokeProviderManager(const CScriptInvokeProviderManager&) = delete;
    CScriptInvokeProviderManager& operator=(const CScriptInvokeProviderManager&) = delete;

    // A new provider, appended; the list keeps it.
    CScriptInvokeProvider* AddProvider(const std::string& name);
    CScriptInvokeProvider* AddProvider(const std::string& name, const Lua::CRef& object);

    // Takes over a provider that nobody owns yet: before every other one when atFront, else
    // at the end; when once, it is dropped after its next call. A null provider, or one that a
    // list owns already (it would be deleted twice), is refused with std::invalid_argument.
    void Add(CScriptInvokeProvider* provider, bool atFront = false, bool once = false);

    // Destroys every provider. From inside a pass of InvokeAll the rest of that pass is
    // skipped, and the providers are freed once the pass has ended.
    void Clear();

    // A one-shot provider leaves both lists and is handed to the caller; null when the
    // provider is not scheduled for removal.
    std::unique_ptr<CScriptInvokeProvider> CompleteRemoval(CScriptInvokeProvider* provider);

    // Calls every provider in order. Providers added during the pass wait for the next one;
    // providers removed during the pass are not called after their removal.
    template <class... A>
    void InvokeAll(const A&... arguments);

    std::size_t GetCount() const { return scriptInvokeProviders_.size(); }
    bool IsEmpty() const { return scriptInvokeProviders_.empty(); }
    // The providers in calling order; the list keeps them.
    std::vector<CScriptInvokeProvider*> GetProviders() const;

private:
    // One running InvokeAll. Passes nest when a callback runs the same list again; providers
    // that leave the list during a pass stay alive until the outermost pass has ended, because
    // a provider of any of them may be running.
    class CPass {
    public:
        explicit CPass(CScriptInvokeProviderManager& manager);
        ~CPass();
        CPass(const CPass&) = delete;
        CPass& operator=(const CPass&) = delete;

        // The manager was destroyed by a callback of this pass.
        bool ManagerDestroyed() const { return manager_ == nullptr; }

    private:
        friend class CScriptInvokeProviderManager;

        CScriptInvokeProviderManager* manager_;
        CPass* outer_;
        std::vector<std::unique_ptr<CScriptInvokeProvider>> orphans_;
    };

    std::vector<std::uint64_t> SnapshotIds() const;
    CScriptInvokeProvider* FindById(std::uint64_t id) const;

    std::vector<std::unique_ptr<CScriptInvokeProvider>> scriptInvokeProviders_;
    // Each also in scriptInvokeProviders_; owns nothing.
    std::vector<CScriptInvokeProvider*> scheduledForRemoval_;
    std::vector<std::unique_ptr<CScriptInvokeProvider>> clearedDuringPass_;
    CPass* innermostPass_ = nullptr;
};

template <class... A>
void CScriptInvokeProviderManager::InvokeAll(const A&... arguments)
{
    CPass pass(*this);
    for (const std::uint64_t id : SnapshotIds()) {
        CScriptInvokeProvider* provider = FindById(id);
        if (!provider)
            continue;
        const std::unique_ptr<CScriptInvokeProvider> once = CompleteRemoval(provider);
        provider->Invoke(arguments...);
        if (pass.ManagerDestroyed())
            return;
    }
}

} // namespace ZAV
