#include "Engine/Config/ConfigFiles.h"

#include "src/FileSystem.h"

#include <mutex>

namespace ZAV {

namespace {

constexpr const char* kModelSuffix = ".model";

std::mutex packAccessMutex;
SConfigPackAccess packAccess;

SConfigPackAccess CurrentPackAccess() {
    std::lock_guard lock(packAccessMutex);
    return packAccess;
}

} // namespace

void SetConfigPackAccess(SConfigPackAccess access) {
    std::lock_guard lock(packAccessMutex);
    packAccess = std::move(access);
}

boost::filesystem::path ChooseConfigFile(const boost::filesystem::path& name) {
    if (FS::Exists(name)) {
        return name;
    }
    const SConfigPackAccess access = CurrentPackAccess();
    if (access.exists && access.exists(name)) {
        return name;
    }
    return boost::filesystem::path(name.string() + kModelSuffix);
}

std::optional<std::string> ReadConfigFile(const boost::filesystem::path& name) {
    if (FS::Exists(name)) {
        return FS::ReadFileToString(name);
    }
    const SConfigPackAccess access = CurrentPackAccess();
    if (access.exists && access.load && access.exists(name)) {
        return access.load(name);
    }
    return std::nullopt;
}

} // namespace ZAV
