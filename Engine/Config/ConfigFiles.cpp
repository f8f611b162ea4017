#include "Engine/Config/ConfigFiles.h"

#include "Helpers/FileUtils.h"

namespace ZAV {

namespace {

constexpr const char* kModelSuffix = ".model";

} // namespace

boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name) {
    if (ExistsOnDiskOrInPack(name)) {
        return name;
    }
    return boost::filesystem::path(name.string() + kModelSuffix);
}

std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name) {
    if (!ExistsOnDiskOrInPack(name)) {
        return std::nullopt;
    }
    return LoadFileToString(name);
}

} // namespace ZAV
