#pragma once

#include "InterfaceData.h"

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Reference {

// Holds the data file's engine calls and global values to the engine's source: every listed name
// appears as a string in each file it names, and every name the engine's call helpers
// ("CallScript", "Lua::Call", "CallApplication", ...) and "Lua::SetGlobal" are given as a string
// is listed. Names written as "<...>" stand for a name the game chooses and are not looked for.
// Returns what does not hold, one line each.
std::vector<std::string> CheckSources(const boost::filesystem::path& repository, const SInterfaceData& data);

} // namespace ZAV::Reference
