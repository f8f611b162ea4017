/*
 * Keeps the owning, ordered list of script callbacks, along with the bookkeeping that lets
 * InvokeAll run while its own callbacks change or destroy the list. Each InvokeAll opens a CPass,
 * which links itself in as innermostPass_. Providers cleared during a pass move to
 * clearedDuringPass_. One-shot providers leave both lists through CompleteRemoval just before
 * their call. When the manager is destroyed mid-pass, every pass is cut loose and the remaining
 * providers move to the outermost pass's orphans_, which are freed when that pass object goes.
 */
#include "Management/Invokers/ScriptInvokeProviderManager.h"

#include "Helpers/Log.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace ZAV {

namespace {

constexpr const char* kScriptInvokeProviderManagerModule =
    ZAV_LOG_MODULE("Management/Invokers/ScriptInvokeProviderManager");

// The unique pointers are moved out, which leaves nulls in from, so the clear only drops empty
// slots.
void MoveAll(std::vector<std::unique_ptr<CScriptInvokeProvider>>& from,
             std::vector<std::unique_ptr<CScriptInvokeProvider>>& to)
{
    std::move(from.begin(), from.end(), std::back_inserter(to));
    from.clear();
}

} // namespace

CScriptInvokeProviderManager::CScriptInvokeProviderManager() = default;

CScriptInvokeProviderManager::~CScriptInvokeProviderManager()
{
    // No pass is running, so the members free the providers in the usual way.
    if (!innermostPass_)
        return;
    CPass* outermost = innermostPass_;
    // Walks from the innermost pass outward. Nulling manager_ makes ManagerDestroyed true, so
    // InvokeAll returns once the running callback is done, and the pass destructor leaves the
    // freed manager alone.
    for (CPass* pass = innermostPass_; pass; pass = pass->outer_) {
        pass->manager_ = nullptr;
        outermost = pass;
    }
    // The outermost pass ends last, so its orphans_ keep every provider alive until every nested
    // callback has returned.
    MoveAll(scriptInvokeProviders_, outermost->orphans_);
    MoveAll(clearedDuringPass_, outermost->orphans_);
}

CScriptInvokeProvider* CScriptInvokeProviderManager::AddProvider(const std::string& name)
{
    auto* provider = new CScriptInvokeProvider(name);
    Add(provider);
    return provider;
}

CScriptInvokeProvider* CScriptInvokeProviderManager::AddProvider(const std::string& name, const Lua::CRef& object)
{
    auto* provider = new CScriptInvokeProvider(name, object);
    Add(provider);
    return provider;
}

void CScriptInvokeProviderManager::Add(CScriptInvokeProvider* provider, bool atFront, bool once)
{
    if (provider == nullptr)
        throw std::invalid_argument("A script invoke provider is required.");
    if (provider->hasOwner_)
        throw std::invalid_argument(provider->name_ + " - the script invoke provider belongs to a list already.");
    // Set before the unique_ptr takes the provider, so a second Add of the same pointer is refused
    // instead of deleting it twice.
    provider->hasOwner_ = true;
    // In the words the other takers and the binding's refusal use.
    Lua::SetEngineOwner(*provider, "a list");
    std::unique_ptr<CScriptInvokeProvider> owned(provider);
    if (atFront)
        scriptInvokeProviders_.insert(scriptInvokeProviders_.begin(), std::move(owned));
    else
        scriptInvokeProviders_.push_back(std::move(owned));
    if (once)
        scheduledForRemoval_.push_back(provider);
}

void CScriptInvokeProviderManager::Clear()
{
    // Pending one-shot entries go with the providers they point at, because the list never holds a
    // pointer that is not also in scriptInvokeProviders_.
    scheduledForRemoval_.clear();
    // Outside a pass the providers can go at once. Inside one, a running callback may belong to
    // one of them, so they wait in clearedDuringPass_.
    if (!innermostPass_) {
        scriptInvokeProviders_.clear();
        return;
    }
    MoveAll(scriptInvokeProviders_, clearedDuringPass_);
}

std::unique_ptr<CScriptInvokeProvider>
CScriptInvokeProviderManager::CompleteRemoval(CScriptInvokeProvider* provider)
{
    // Example: a one-shot provider found here leaves both lists before InvokeAll calls it, so a
    // nested pass started by its own callback no longer sees it.
    const auto scheduled = std::find(scheduledForRemoval_.begin(), scheduledForRemoval_.end(), provider);
    if (scheduled == scheduledForRemoval_.end())
        return nullptr;
    scheduledForRemoval_.erase(scheduled);

    const auto listed =
        std::find_if(scriptInvokeProviders_.begin(), scriptInvokeProviders_.end(),
                     [provider](const std::unique_ptr<CScriptInvokeProvider>& p) { return p.get() == provider; });
    if (!ZAV_CHECK(kScriptInvokeProviderManagerModule, listed != scriptInvokeProviders_.end()))
        return nullptr;
    std::unique_ptr<CScriptInvokeProvider> removed = std::move(*listed);
    scriptInvokeProviders_.erase(listed);
    return removed;
}

std::vector<CScriptInvokeProvider*> CScriptInvokeProviderManager::GetProviders() const
{
    std::vector<CScriptInvokeProvider*> providers;
    providers.reserve(scriptInvokeProviders_.size());
    for (const auto& provider : scriptInvokeProviders_)
        providers.push_back(provider.get());
    return providers;
}

std::vector<std::uint64_t> CScriptInvokeProviderManager::SnapshotIds() const
{
    std::vector<std::uint64_t> ids;
    ids.reserve(scriptInvokeProviders_.size());
    for (const auto& provider : scriptInvokeProviders_)
        ids.push_back(provider->id_);
    return ids;
}

CScriptInvokeProvider* CScriptInvokeProviderManager::FindById(std::uint64_t id) const
{
    for (const auto& provider : scriptInvokeProviders_)
        if (provider->id_ == id)
            return provider.get();
    return nullptr;
}

CScriptInvokeProviderManager::CPass::CPass(CScriptInvokeProviderManager& manager)
    : manager_(&manager), outer_(manager.innermostPass_)
{
    manager.innermostPass_ = this;
}

CScriptInvokeProviderManager::CPass::~CPass()
{
    // The manager is already gone, so the chain is not touched.
    if (!manager_)
        return;
    manager_->innermostPass_ = outer_;
    // Only the outermost pass empties clearedDuringPass_; a nested pass leaves it for the
    // callbacks of outer passes that are still on the stack.
    if (!outer_)
        manager_->clearedDuringPass_.clear();
}

} // namespace ZAV
