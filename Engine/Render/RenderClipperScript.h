#pragma once

struct lua_State;

namespace ZAV {

// The script class "CRenderClipper": "SetClippingRect", "ResetClippingRect",
// "AssignClippingRect". The engine's own clip rectangle is reached through it.
void RegisterRenderClipperScript(lua_State* state);

} // namespace ZAV
