#pragma once

#include <boost/filesystem/path.hpp>

#include <regex>
#include <string>
#include <vector>

namespace ZAV::Reference {

// The whole file; empty when it cannot be read.
std::string ReadText(const boost::filesystem::path& file);

// The code without its line comments, which quote names in prose.
std::string WithoutComments(const std::string& text);

// The statements of the code that begin with a match of the pattern, each up to the first of the
// stop characters after the match (the rest of the code when there is none).
std::vector<std::string> StatementsStartingWith(const std::string& code, const std::regex& pattern,
                                                const char* stops);

// The engine's ".cpp" and ".h" files below the repository, sorted, but the binding layer's,
// whose own calls and literals name nothing of a game's.
std::vector<boost::filesystem::path> EngineSourceFiles(const boost::filesystem::path& repository);

} // namespace ZAV::Reference
