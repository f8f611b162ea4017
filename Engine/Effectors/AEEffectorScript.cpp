/*
 * Exposes the layer effector to Lua as class CAEEffector, built on the CEffector binding, with
 * SetLifeTime and SetVisibleSegment callable.
 */
#include "Engine/Effectors/AEEffectorScript.h"

#include "Engine/Effectors/AEEffector.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterAEEffectorScript(lua_State* state)
{
    Lua::CClass<CAEEffector>(state, "CAEEffector")
        .Base<CEffector>()
        .Def("SetLifeTime", &CAEEffector::SetLifeTime)
        .Def("SetVisibleSegment", &CAEEffector::SetVisibleSegment);
}

} // namespace ZAV
