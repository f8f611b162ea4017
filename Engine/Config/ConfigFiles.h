#pragma once

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

namespace ZAV {

// The name itself when it is on disk or in an attached pack, otherwise the name with ".model"
// appended, which ships beside the program as the default configuration.
boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name);

// The whole file from disk, or else from a pack; nothing when it is in neither.
std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name);

} // namespace ZAV
