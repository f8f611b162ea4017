/*
 * Finds configuration files on disk or in attached packs, falls back to the shipped ".model" copy,
 * reads files whole, and turns a missing or misplaced file into an error a game maker can act on.
 */
#include "Engine/Config/ConfigFiles.h"

#include "Helpers/FileUtils.h"

#include <boost/filesystem/operations.hpp>

#include <stdexcept>

namespace ZAV {

namespace {

constexpr const char* kModelSuffix = ".model";

} // namespace

boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name)
{
    if (ExistsOnDiskOrInPack(name)) {
        return name;
    }
    // Whether the ".model" file exists is not checked here; RequireConfigFile tests the name this
    // returns.
    return boost::filesystem::path(name.string() + kModelSuffix);
}

void RequireConfigFile(const boost::filesystem::path& name, const std::string& holds)
{
    // The current folder is named in the messages because that is where a relative name is looked
    // for.
    const std::string folder = FS::ToString(boost::filesystem::current_path());
    const std::string quoted = "\"" + FS::ToString(name) + "\"";
    // A folder is refused with its own message before the existence check.
    if (FS::IsDirectory(name)) {
        throw std::runtime_error("The game's " + quoted + " in " + folder + " is a folder, not a file. " + holds);
    }
    if (!ExistsOnDiskOrInPack(ChooseConfigFile(name))) {
        throw std::runtime_error("The game's " + quoted + " is missing: it was looked for in " + folder +
                                 " (the program's own folder, where the game lies). " + holds);
    }
}

std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name)
{
    // Only the exact name is looked for; choosing the ".model" fallback is left to the caller.
    if (!ExistsOnDiskOrInPack(name)) {
        return std::nullopt;
    }
    return LoadFileToString(name);
}

} // namespace ZAV
