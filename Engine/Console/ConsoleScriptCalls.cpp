/*
 * Forwards the console's requests to script functions of fixed names on the script manager's
 * state. ScriptState yields null during shutdown or without a script manager, and each call then
 * does nothing or answers empty. Results pass through TextOrNothing, so nil means no text and a
 * string is the answer.
 */
#include "Engine/Console/ConsoleScriptCalls.h"

#include "Engine/Console/Console.h"
#include "Engine/EngineServices.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptManager.h"

namespace ZAV {

namespace {

constexpr const char* kConsoleGlobal = "Console";
constexpr const char* kRegisterCommandsFunction = "RegisterConsoleCommands";
constexpr const char* kProcessCommandFunction = "ProcessConsoleCommand";
constexpr const char* kAutocompletionFunction = "GetAutocompletion";

// The value of the engine's run state while it shuts down.
constexpr int kRunStateShuttingDown = 4;

// While the engine shuts down nothing reaches the scripts any more.
lua_State* ScriptState()
{
    if (GetEngineServices().GetRunState() == kRunStateShuttingDown)
        return nullptr;
    CScriptManager* scripts = CScriptManager::GetInstance();
    return scripts ? scripts->GetState() : nullptr;
}

// A string result, or none for nil; anything else fails as a result of the wrong type.
std::optional<std::string> TextOrNothing(const Lua::CRef& result)
{
    if (result.Type() == LUA_TNIL || result.Type() == LUA_TNONE)
        return std::nullopt;
    return result.As<std::string>();
}

} // namespace

void PublishConsoleToScripts(CConsole* console)
{
    if (lua_State* state = ScriptState())
        Lua::SetGlobal(state, kConsoleGlobal, console);
}

void CallRegisterConsoleCommands()
{
    if (lua_State* state = ScriptState())
        Lua::Call(state, kRegisterCommandsFunction);
}

std::string CallProcessConsoleCommand(const std::string& line)
{
    lua_State* state = ScriptState();
    if (!state)
        return {};
    // No state and a nil answer both give an empty string, which ProcessCommand treats as nothing
    // to show.
    return TextOrNothing(Lua::Call<Lua::CRef>(state, kProcessCommandFunction, line)).value_or(std::string());
}

std::optional<std::string> CallGetAutocompletion(const std::string& typedText, const std::string& inputLine)
{
    lua_State* state = ScriptState();
    if (!state)
        return std::nullopt;
    // None here tells completion to keep the input line as it is.
    return TextOrNothing(Lua::Call<Lua::CRef>(state, kAutocompletionFunction, typedText, inputLine));
}

} // namespace ZAV
