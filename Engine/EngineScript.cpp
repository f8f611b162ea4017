#include "Engine/EngineScript.h"

#include "Helpers/FileUtils.h"
#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptFilesScript.h"
#include "src/FileSystem.h"

namespace ZAV {

void RegisterEngineScript(lua_State* L) {
    Lua::Function(L, "IsFileExistsRaw", &IsFileExistsRaw);
    Lua::Function(L, "IsFileExists", &FS::IsFileExists);
    RegisterScriptFilesScript(L);
}

} // namespace ZAV
