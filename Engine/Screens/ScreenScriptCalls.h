#pragma once

#include "Engine/Screens/ScriptedScreen.h"
#include "Scripting/Binding/Binding.h"

#include <utility>

namespace ZAV {

// The answer of a method of the screen's script instance, converted to R, or the fallback
// while the instance is nil or false; a failing call ends the program after the report.
template <class R, class... A>
R AskScreenScript(const CScriptedScreen& screen, const char* method, R fallback, A&&... arguments)
{
    const Lua::CRef script = screen.GetScriptedObject();
    if (!script.IsTrue())
        return fallback;
    return Lua::CallMethod<R>(script, method, std::forward<A>(arguments)...);
}

} // namespace ZAV
