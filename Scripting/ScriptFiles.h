#pragma once

#include <string>

struct lua_State;

namespace ZAV {

// The whole file as bytes, from disk when it is there, else from the attached packs; empty when
// it cannot be read. The script function "GetLuaFileFromPack".
std::string GetLuaFileFromPack(const std::string& path);

// Replaces the base library's "dofile" with one that finds Windows-written paths
// ("Scripts\Menu.lua") on disk through the path resolver, as every other read of the engine.
// The engine's run-once "dofile" keeps this one as its disk loader.
void InstallDiskDofile(lua_State* state);

} // namespace ZAV
