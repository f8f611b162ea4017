#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ZAV {

// Configuration files may sit in an attached pack instead of on disk. The platform layer installs
// its pack lookups here; without them only the disk is consulted.
struct SConfigPackAccess {
    std::function<bool(const boost::filesystem::path& name)> exists;
    std::function<std::optional<std::string>(const boost::filesystem::path& name)> load;
};

void SetConfigPackAccess(SConfigPackAccess access);

// The name itself when it is on disk or in a pack, otherwise the name with ".model" appended,
// which ships beside the program as the default configuration.
boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name);

// The whole file from disk, or else from a pack; nothing when it is in neither.
std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name);

} // namespace ZAV
