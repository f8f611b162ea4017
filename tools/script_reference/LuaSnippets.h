#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Reference {

// Parses every "```lua" block of the Markdown files below docs/ and every ".lua" file below
// examples/ as Lua 5.1; returns the ones that do not parse, with Lua's message. A snippet after a
// line "<!-- file: <path> -->" must be the whole file of the repository at that path.
std::vector<std::string> CheckLuaSnippets(const boost::filesystem::path& repository);

} // namespace ZAV::Reference
