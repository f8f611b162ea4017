/*
 * Exposes only the clip rectangle's setters to Lua under the name "CRenderClipper"; Push, Pop,
 * ApplyRect and the getters stay native.
 */
#include "Engine/Render/RenderClipperScript.h"

#include "Engine/Render/RenderClipper.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterRenderClipperScript(lua_State* state)
{
    Lua::CClass<CRenderClipper>(state, "CRenderClipper")
        .Def("SetClippingRect", &CRenderClipper::SetClippingRect)
        .Def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
        .Def("AssignClippingRect", &CRenderClipper::AssignClippingRect);
}

} // namespace ZAV
