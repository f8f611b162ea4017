#include "Management/Timer/ExecutionTimerScript.h"

#include "Management/Timer/ExecutionTimer.h"
#include "Scripting/Binding/Binding.h"

#include <string>

namespace ZAV {

void RegisterExecutionTimerScript(lua_State* state)
{
    // A script's timer belongs to its handle: it reports, unless stopped, when collected.
    Lua::CClass<CExecutionTimer>(state, "CExecutionTimer")
        .Constructor<float>()
        .Constructor<float, std::string>()
        .Def("GetElapsedTime", &CExecutionTimer::GetElapsedTime)
        .Def("CheckNow", &CExecutionTimer::CheckNow)
        .Def("StopTimer", &CExecutionTimer::StopTimer)
        .Def("CheckAndStop", &CExecutionTimer::CheckAndStop);
}

} // namespace ZAV
