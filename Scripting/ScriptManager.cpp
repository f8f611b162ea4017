#include "Scripting/ScriptManager.h"

#include "Scripting/Binding/Binding.h"
#include "Scripting/ScriptCallbacks.h"
#include "Scripting/ScriptErrorReport.h"
#include "Scripting/ScriptFiles.h"
#include "Scripting/ScriptRegistration.h"
#include "Strings/StringUtils.h"

#include <lua.hpp>

#include <cstring>
#include <iterator>

namespace ZAV {

namespace {

// The engine's "dofile": runs each path once (paths compared exactly as passed), unless forced
// by its second argument or by the global DEBUG_FORCE_DOFILE_ENABLED, and reads files that are
// only in the packs. The mark comes first, so a failing path stays marked and a file that runs
// itself again returns at once instead of recursing.
constexpr char kBuiltInChunk[] = R"lua(local alreadyRun = {}
local loadFromDisk = dofile
dofile = function(fp, f)
    if not (f or alreadyRun[fp] == nil or DEBUG_FORCE_DOFILE_ENABLED) then
        return
    end
    alreadyRun[fp] = true
    assert(IsFileExists(fp), fp .. " - invalid path.")
    if IsFileExistsRaw(fp) then
        return loadFromDisk(fp)
    end
    local chunk, message = loadstring(GetLuaFileFromPack(fp))
    if not chunk then
        error(fp .. " - cannot load file. Error: " .. message)
    end
    return chunk()
end
)lua";

// The header of a precompiled chunk of this script version: escape, "LuaQ", format 0.
constexpr char kPrecompiledHeader[] = "\x1bLuaQ";
constexpr size_t kPrecompiledHeaderSize = sizeof(kPrecompiledHeader);

CScriptManager*& Instance()
{
    static CScriptManager* instance = nullptr;
    return instance;
}

} // namespace

CScriptManager::CScriptManager()
{
    state_ = luaL_newstate();
    luaL_openlibs(state_);
    InstallDiskDofile(state_);
    Lua::Open(state_);
    Lua::SetPcallCallback(&LuabindPcallCallback);
    Lua::SetErrorCallback(&LuabindErrorCallback);
    Lua::SetCastFailedCallback(&LuabindCastFailedCallback);
    Instance() = this;
}

CScriptManager::~CScriptManager()
{
    if (Instance() == this)
        Instance() = nullptr;
    // Waits for references that engine objects still hold into the state.
    Lua::Close(state_);
}

CScriptManager* CScriptManager::GetInstance()
{
    return Instance();
}

void CScriptManager::InitScripts(const SScriptEngineLink& engine)
{
    RegisterScriptClasses(state_);
    RunBuiltInChunk();
    lua_pushinteger(state_, engine.virtualWidth);
    lua_setfield(state_, LUA_GLOBALSINDEX, "SCR_W");
    lua_pushinteger(state_, engine.virtualHeight);
    lua_setfield(state_, LUA_GLOBALSINDEX, "SCR_H");
    if (engine.setEngineGlobal)
        engine.setEngineGlobal(state_);
}

void CScriptManager::DoFile(const std::string& path)
{
    Lua::Call(state_, "dofile", path);
}

void CScriptManager::DoFile(const std::wstring& path)
{
    DoFile(WideToUtf8(path));
}

void CScriptManager::RunString(const std::string& text)
{
    const int top = lua_gettop(state_);
    if (luaL_loadbuffer(state_, text.data(), text.size(), text.c_str()) != 0 ||
        lua_pcall(state_, 0, LUA_MULTRET, 0) != 0)
        ReportError();
    lua_settop(state_, top);
}

void CScriptManager::RunBuiltInChunk()
{
    std::string bytes(std::begin(kBuiltInChunk), std::end(kBuiltInChunk));
    const bool precompiled = bytes.size() >= kPrecompiledHeaderSize &&
                             std::memcmp(bytes.data(), kPrecompiledHeader, kPrecompiledHeaderSize) == 0;
    if (!precompiled && bytes.size() > 1)
        bytes.pop_back();
    RunString(bytes);
}

void CScriptManager::CollectGarbage()
{
    lua_gc(state_, LUA_GCCOLLECT, 0);
}

void CScriptManager::StopGarbageCollection()
{
    lua_gc(state_, LUA_GCSTOP, 0);
}

void CScriptManager::ReportError()
{
    ReportScriptError(state_);
}

void CScriptManager::GetTraceback()
{
    PushScriptTraceback(state_);
}

} // namespace ZAV
