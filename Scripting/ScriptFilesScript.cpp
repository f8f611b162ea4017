/*
 * Publishes the pack reader to scripts as the global function GetLuaFileFromPack.
 */
#include "Scripting/ScriptFilesScript.h"

#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptFiles.h"

namespace ZAV {

void RegisterScriptFilesScript(lua_State* state)
{
    Lua::Function(state, "GetLuaFileFromPack", &GetLuaFileFromPack);
}

} // namespace ZAV
