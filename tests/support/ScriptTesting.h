#pragma once

#include <string>

struct lua_State;

namespace ZAV::Test {

// Runs script text for a test's setup or checks; an error fails the test with its message
// (unlike CScriptManager::RunString, which only reports it to the log).
void RunScript(lua_State* state, const std::string& text);

// The global's value as the script function "tostring" writes it.
std::string GlobalText(lua_State* state, const char* name);

} // namespace ZAV::Test
