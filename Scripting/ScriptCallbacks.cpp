#include "Scripting/ScriptCallbacks.h"

#include "Helpers/Log.h"
#include "Scripting/ScriptErrorReport.h"

#include <exception>

namespace ZAV {

namespace {

constexpr const char* kScriptCallbacksModule = ZAV_LOG_MODULE("Scripting/ScriptManager");

FScriptFailureEnd failureEnd = nullptr;

// Every log line is flushed as it is written, so the report survives; the crash reporter, when
// set up, records the end.
[[noreturn]] void EndProcess()
{
    if (failureEnd != nullptr)
        failureEnd();
    std::terminate();
}

} // namespace

void SetScriptFailureEnd(FScriptFailureEnd end)
{
    failureEnd = end;
}

int LuabindPcallCallback(lua_State* state)
{
    // Runs as a function of the script library: nothing may be thrown through it.
    try {
        ReportScriptError(state);
    } catch (const std::exception&) {
    }
    return 1;
}

void LuabindErrorCallback(lua_State*)
{
    ReportError(kScriptCallbacksModule, "LuabindErrorCallback function called for the first time in history!!!");
    EndProcess();
}

void LuabindCastFailedCallback(lua_State*, const std::type_info&, const std::string& description)
{
    ReportError(kScriptCallbacksModule, "Script answer not usable: " + description + ".");
    EndProcess();
}

} // namespace ZAV
