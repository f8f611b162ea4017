// Folders of the user and of the program: the XDG data, state and documents folders, and the
// program's own path.
#include "System/Linux/SystemUtilities.h"

#include "FileSystem.h"
#include "System/Linux/ProcFiles.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace ZAV::System {

namespace {

// The link's target is the running program's path.
constexpr const char* kProgramLink = "/proc/self/exe";
constexpr const char* kHomePrefix = "$HOME/";
constexpr const char* kDocumentsKey = "XDG_DOCUMENTS_DIR";

// A base folder: the variable when it holds an absolute path, else fallbackBelowHome under the
// home folder.
struct SXdgFolder {
    const char* variable;
    const char* fallbackBelowHome;
};

constexpr SXdgFolder kDataHome{"XDG_DATA_HOME", ".local/share"};
constexpr SXdgFolder kStateHome{"XDG_STATE_HOME", ".local/state"};
constexpr SXdgFolder kConfigHome{"XDG_CONFIG_HOME", ".config"};
constexpr const char* kUserDirsFile = "user-dirs.dirs";
constexpr const char* kDocumentsBelowHome = "Documents";

// HOME is used when it is absolute; otherwise the password entry of the real user id is used. An
// empty or relative value in either is skipped, and there is none when both fail.
std::optional<boost::filesystem::path> HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return boost::filesystem::path(home);
    const passwd* user = ::getpwuid(::getuid());
    if (user != nullptr && user->pw_dir != nullptr && *user->pw_dir == '/')
        return boost::filesystem::path(user->pw_dir);
    return std::nullopt;
}

// The XDG base directory rules ignore relative values.
std::optional<boost::filesystem::path> XdgFolder(const SXdgFolder& folder)
{
    const char* value = std::getenv(folder.variable);
    if (value != nullptr && *value == '/')
        return boost::filesystem::path(value);
    // With XDG_DATA_HOME unset and HOME=/home/a, the result is /home/a/.local/share; with no home
    // there is none.
    const auto home = HomeFolder();
    if (!home)
        return std::nullopt;
    return *home / folder.fallbackBelowHome;
}

// The documents folder: XDG_DOCUMENTS_DIR of the environment when absolute, else as xdg-user-dirs
// records it (an absolute path or one below "$HOME/"), else ~/Documents.
std::optional<boost::filesystem::path> DocumentsFolder()
{
    const char* chosen = std::getenv(kDocumentsKey);
    if (chosen != nullptr && *chosen == '/')
        return boost::filesystem::path(chosen);
    const auto home = HomeFolder();
    if (const auto config = XdgFolder(kConfigHome)) {
        // A missing user-dirs file reads as an empty map, so the lookup fails and the ~/Documents
        // fallback is used.
        const auto dirs = ReadAssignments((*config / kUserDirsFile).string());
        const auto found = dirs.find(kDocumentsKey);
        if (found != dirs.end()) {
            const std::string& value = found->second;
            // This is a prefix test: "$HOME/Docs" with home /home/a gives /home/a/Docs. A "$HOME/"
            // value without a home, or a relative value, falls through to ~/Documents, or to none.
            if (value.rfind(kHomePrefix, 0) == 0 && home)
                return *home / value.substr(std::char_traits<char>::length(kHomePrefix));
            if (!value.empty() && value.front() == '/')
                return boost::filesystem::path(value);
        }
    }
    if (!home)
        return std::nullopt;
    return *home / kDocumentsBelowHome;
}

std::optional<boost::filesystem::path> SpecialFolderBase(ESpecialFolder folder)
{
    switch (folder) {
    case ESpecialFolder::RoamingAppData: return XdgFolder(kDataHome);
    case ESpecialFolder::LocalAppData: return XdgFolder(kStateHome);
    case ESpecialFolder::Documents: return DocumentsFolder();
    // CommonAppData falls through to none, which GetSpecialFolderSubPath turns into an empty path.
    case ESpecialFolder::CommonAppData:
        // No folder that every user may write to exists on Linux.
        break;
    }
    return std::nullopt;
}

} // namespace

boost::filesystem::path GetSpecialFolderSubPath(ESpecialFolder folder, const boost::filesystem::path& subPath)
{
    const auto base = SpecialFolderBase(folder);
    // A folder with no base gives an empty path, which OpenStorageFolder skips as a candidate.
    if (!base)
        return {};
    const boost::filesystem::path path = *base / subPath;
    // The whole chain below the base is created before the path is normalized and returned.
    FS::CreateDirectories(path);
    return FS::NormalizePath(path);
}

boost::filesystem::path GetMyDocumentsPath()
{
    // Unlike GetSpecialFolderSubPath, the documents folder is not created.
    const auto documents = DocumentsFolder();
    return documents ? FS::NormalizePath(*documents) : boost::filesystem::path();
}

boost::filesystem::path GetModuleFilePath()
{
    boost::system::error_code error;
    // Without a readable /proc/self/exe, the error makes the result an empty path.
    const boost::filesystem::path program = boost::filesystem::read_symlink(kProgramLink, error);
    return error ? boost::filesystem::path() : FS::NormalizePath(program);
}

boost::filesystem::path GetModuleFolder()
{
    // An empty program path gives an empty folder too.
    return GetModuleFilePath().parent_path();
}

} // namespace ZAV::System
