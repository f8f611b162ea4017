/*
 * Registers CTimer with a Lua state, exposing only its Clear method to scripts.
 */
#include "Management/Timer/TimerScript.h"

#include "Management/Timer/Timer.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterTimerScript(lua_State* state)
{
    Lua::CClass<CTimer>(state, "CTimer").Def("Clear", &CTimer::Clear);
}

} // namespace ZAV
