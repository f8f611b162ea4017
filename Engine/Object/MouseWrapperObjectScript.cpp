/*
 * Registers the mouse wrapper's script class as a subclass of CObject, adding no methods.
 */
#include "Engine/Object/MouseWrapperObjectScript.h"

#include "Engine/Object/MouseWrapperObject.h"
#include "Scripting/Binding/Binding.h"

namespace ZAV {

void RegisterMouseWrapperScript(lua_State* state)
{
    Lua::CClass<CMouseWrapperObject>(state, "CMouseWrapperObject").Base<CObject>();
}

} // namespace ZAV
