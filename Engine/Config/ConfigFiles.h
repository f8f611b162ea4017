#pragma once

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

namespace ZAV {

// The name itself when it is on disk or in an attached pack, otherwise the name with ".model"
// appended, which ships beside the program as the default configuration.
boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name);

// Throws, with what a game maker needs to put it right, when the configuration file is neither
// on disk nor in a pack (nor its ".model"), or is a folder. holds: what the file must hold.
void RequireConfigFile(const boost::filesystem::path& name, const std::string& holds);

// The whole file from disk, or else from a pack; nothing when it is in neither.
std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name);

} // namespace ZAV
