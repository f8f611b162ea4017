#pragma once

struct lua_State;

namespace ZAV {

// The script class "CEditTextObject" and the global "CreateEditTextObject" (font name).
void RegisterEditTextObjectScript(lua_State* state);

} // namespace ZAV
