#pragma once

struct lua_State;

namespace ZAV {

// The script class "CTextObject" and the global "CreateTextObject" (font path, text).
void RegisterTextObjectScript(lua_State* state);

} // namespace ZAV
