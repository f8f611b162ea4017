#include "Scripting/ScriptFiles.h"

#include "Helpers/FileUtils.h"
#include "src/FileSystem.h"

#include <lua.hpp>

#include <exception>

namespace ZAV {

namespace {

// The contract of the library's own "dofile": the named file (standard input without a name)
// is compiled and run, its results are returned and its errors raised in the caller.
int DofileFromDisk(lua_State* state)
{
    const char* name = luaL_optstring(state, 1, nullptr);
    lua_settop(state, 1);
    std::string diskPath;
    if (name != nullptr) {
        // A C++ exception must not cross the script library's frames.
        bool resolved = true;
        try {
            diskPath = FS::ToDiskPath(FS::ToPath(name)).string();
        } catch (const std::exception& e) {
            lua_pushstring(state, e.what());
            resolved = false;
        }
        if (!resolved)
            return lua_error(state);
    }
    if (luaL_loadfile(state, name != nullptr ? diskPath.c_str() : nullptr) != 0)
        return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - 1;
}

} // namespace

std::string GetLuaFileFromPack(const std::string& path)
{
    return LoadFileToString(FS::Path(path));
}

void InstallDiskDofile(lua_State* state)
{
    lua_pushcfunction(state, &DofileFromDisk);
    lua_setfield(state, LUA_GLOBALSINDEX, "dofile");
}

} // namespace ZAV
