#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Reference {

// The whole file; empty when it cannot be read.
std::string ReadText(const boost::filesystem::path& file);

// The code without its line comments, which quote names in prose.
std::string WithoutComments(const std::string& text);

// The engine's ".cpp" and ".h" files below the repository, sorted, but the binding layer's,
// whose own calls and literals name nothing of a game's.
std::vector<boost::filesystem::path> EngineSourceFiles(const boost::filesystem::path& repository);

} // namespace ZAV::Reference
