#include "src/FileSystem.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "src/FileLock.h"
#include "src/PathResolver.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace FS {

namespace fs = boost::filesystem;

namespace {

constexpr std::string_view kFileSystemModule = ZAV_LOG_MODULE("src/FileSystem");
constexpr const char* kPrivateFolderPattern = "zav-XXXXXX";
constexpr const char* kRandomPart = "XXXXXX";
constexpr mode_t kNewFolderMode = 0777;
constexpr int kPrivateFolderAttempts = 3;

ZAV::SResolvedPath Resolve(const Path& path)
{
    return ZAV::CPathResolver::GetInstance().Resolve(path);
}

} // namespace

bool Exists(const Path& path)
{
    return Resolve(path).Found();
}

bool Exists(const std::string& utf8)
{
    return Exists(ToPath(utf8));
}

bool IsFileExists(const std::string& utf8Path)
{
    return ZAV::ExistsOnDiskOrInPack(ToPath(utf8Path));
}

bool IsRegularFile(const Path& path)
{
    boost::system::error_code error;
    return fs::is_regular_file(fs::status(ToDiskPath(path), error));
}

// Follows symbolic links: a link to a folder is a folder, a link to a file is not.
bool IsDirectory(const Path& path)
{
    boost::system::error_code error;
    return fs::is_directory(fs::status(ToDiskPath(path), error));
}

bool IsEmpty(const Path& path)
{
    return fs::is_empty(ToDiskPath(path));
}

std::uint64_t GetFileSize(const Path& path)
{
    return fs::file_size(ToDiskPath(path));
}

std::uint64_t GetLastWriteTime(const Path& path)
{
    return static_cast<std::uint64_t>(fs::last_write_time(ToDiskPath(path)));
}

Path GetCurrentPath()
{
    return fs::current_path();
}

void SetCurrentPath(const Path& path)
{
    fs::current_path(ToDiskPath(path));
}

Path GetTempDirectoryPath()
{
    return fs::temp_directory_path();
}

bool CreateDirectory(const Path& path)
{
    const Path diskPath = ToDiskPath(path);
    const bool created = fs::create_directory(diskPath);
    ForgetCachedListing(diskPath);
    return created;
}

bool CreateDirectories(const Path& path)
{
    const Path diskPath = ToDiskPath(path);
    const bool created = fs::create_directories(diskPath);
    ForgetCachedListing(diskPath);
    return created;
}

bool EnsureParentFolderExists(const Path& path)
{
    if (Exists(path)) {
        return true;
    }
    const Path parent = GetParentPath(ToDiskPath(path));
    return !parent.empty() && CreateDirectories(parent);
}

std::vector<Path> ListDirectory(const Path& folder)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(ToDiskPath(folder)), end; it != end; ++it) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), ZAV::CPathResolver::ListingOrder);
    return {names.begin(), names.end()};
}

void CopyDirectory(const Path& source, const Path& destination, bool overwrite)
{
    if (!Exists(source) || !IsDirectory(source)) {
        ZAV::ThrowLocated(kFileSystemModule,
                          "Source directory \"" + ToString(source) + "\" does not exist or is not a directory.");
    }
    if (!Exists(destination) && !CreateDirectories(destination)) {
        ZAV::ThrowLocated(kFileSystemModule, "Unable to create destination directory " + ToString(destination));
    }
    const Path target = ToDiskPath(destination);
    for (const Path& name : ListDirectory(source)) {
        const Path from = ToDiskPath(source) / name;
        try {
            if (IsDirectory(from)) {
                CopyDirectory(from, target / name, overwrite);
            } else {
                CopyFile(from, target / name, overwrite);
            }
        } catch (const fs::filesystem_error& error) {
            std::cout << error.what() << std::endl;
        }
    }
}

namespace {

Path MakePrivateFolder(const Path& within, const std::string& pattern)
{
    std::string path = (ToDiskPath(within) / pattern).string();
    if (::mkdtemp(path.data()) == nullptr) {
        ZAV::ThrowLocated(kFileSystemModule, "Unable to create a private temporary folder in " + ToString(within) +
                                                 ": " + std::strerror(errno));
    }
    ForgetCachedListing(Path(path));
    return Path(path);
}

} // namespace

Path CreatePrivateTemporaryFolder()
{
    return MakePrivateFolder(GetTempDirectoryPath(), kPrivateFolderPattern);
}

// The lock is taken right after the folder is made; a clean-up of another PID namespace, to
// which this process id may name no process, can take it first and remove the new folder. Then
// the folder at the name is no longer the one locked, and another is made.
CPrivateTemporaryFolder::CPrivateTemporaryFolder(const Path& within)
{
    const std::string pattern = std::string(kPrivateFolderStart) + std::to_string(::getpid()) + "-" + kRandomPart;
    for (int attempt = 1;; ++attempt) {
        path_ = MakePrivateFolder(within, pattern);
        lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock_ < 0) {
            const int failed = errno;
            ::rmdir(path_.c_str());
            ZAV::ThrowLocated(kFileSystemModule, "Unable to open the private temporary folder " + ToString(path_) +
                                                     ": " + std::strerror(failed));
        }
        if (WaitForLock(lock_) == ELock::kNotKept || IsFileAt(lock_, path_) || attempt == kPrivateFolderAttempts) {
            return;
        }
        ::close(lock_);
    }
}

CPrivateTemporaryFolder::~CPrivateTemporaryFolder()
{
    boost::system::error_code ignored;
    fs::remove_all(path_, ignored);
    ForgetCachedListing(path_);
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

CMadeFolders::~CMadeFolders()
{
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
        ::rmdir(folder->c_str());
        ForgetCachedListing(*folder);
    }
}

void CMadeFolders::Make(const Path& folder, const std::string& madeFor)
{
    std::vector<Path> missing;
    boost::system::error_code unknown;
    for (Path level = folder; !level.empty() && !fs::is_directory(level, unknown); level = level.parent_path()) {
        missing.push_back(level);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->c_str(), kNewFolderMode) == 0) {
            made_.push_back(*level);
            ForgetCachedListing(*level);
            continue;
        }
        const int failed = errno;
        // Another process may make the same level at the same moment: a folder all the same, but
        // not this change's to remove.
        if (failed == EEXIST && fs::is_directory(*level, unknown)) {
            continue;
        }
        ZAV::ThrowLocated(kFileSystemModule,
                          madeFor + " - can't create folder " + ToString(*level) + ": " + std::strerror(failed));
    }
}

} // namespace FS
