#pragma once

// The calls of a scripted screen into its script instance. Included by the screen's own sources
// and by those of derived screens, which make calls of their own.

#include "Engine/Screens/ScriptedScreen.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

// A reference of its own for the duration of the call: the script may replace the instance
// (a new Load) while its method runs.
template <class... A>
void CScriptedScreen::CallScript(const char* method, const A&... arguments)
{
    if (!scriptedObject_.IsTrue())
        return;
    const Lua::CRef instance = scriptedObject_;
    Lua::CallMethod(instance, method, arguments...);
}

template <class... A>
bool CScriptedScreen::AskScript(const char* method, const A&... arguments)
{
    if (!scriptedObject_.IsTrue())
        return false;
    const Lua::CRef instance = scriptedObject_;
    return Lua::CallMethod<bool>(instance, method, arguments...);
}

} // namespace ZAV
