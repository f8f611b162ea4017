/*
 * Gives each script invoke provider a process-wide id from one shared atomic counter, and finds
 * the script state that global callbacks are called in.
 */
#include "Management/Invokers/ScriptInvokeProvider.h"

#include "Helpers/Log.h"
#include "Scripting/ScriptManager.h"

#include <atomic>

namespace ZAV {

namespace {

constexpr const char* kScriptInvokeProviderModule = ZAV_LOG_MODULE("Management/Invokers/ScriptInvokeProvider");

std::uint64_t NextId()
{
    // Starts at 1 and only counts up; relaxed order is enough because the id only has to be
    // unique, not ordered against other memory.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

CScriptInvokeProvider::CScriptInvokeProvider(std::string name) : name_(std::move(name)), id_(NextId())
{
}

CScriptInvokeProvider::CScriptInvokeProvider(std::string name, const Lua::CRef& object)
    : name_(std::move(name)), object_(object), id_(NextId())
{
}

CScriptInvokeProvider::~CScriptInvokeProvider() = default;

lua_State* CScriptInvokeProvider::GlobalState()
{
    CScriptManager* scripts = CScriptManager::GetInstance();
    // With no script manager the check is reported and null returned, and Invoke then makes no
    // global call.
    if (!ZAV_CHECK(kScriptInvokeProviderModule, scripts != nullptr))
        return nullptr;
    return scripts->GetState();
}

} // namespace ZAV
