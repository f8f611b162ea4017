#include "src/FileSystem.h"

#include "Helpers/Log.h"
#include "src/FileDescriptor.h"
#include "src/FileLock.h"
#include "src/PathResolver.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace FS {

namespace fs = boost::filesystem;

namespace {

constexpr std::string_view kFileSystemFilesModule = ZAV_LOG_MODULE("src/FileSystem");
constexpr const char* kTemporaryNamePrefix = "28BB051D0D49_";
constexpr const char* kRenameOperation = "boost::filesystem::rename";
constexpr std::string_view kSaveSuffix = ".tmp";
constexpr const char* kUnreadableSuffix = ".bad";
constexpr mode_t kNewFileMode = 0666;
constexpr std::size_t kCopyChunk = 64 * 1024;
// Each try lost is a clean-up or another save that took the name in the moment before the lock.
constexpr int kTemporaryFileAttempts = 20;

// Temporary names are made on the main thread; atomic all the same, since it costs nothing.
std::atomic<int> temporaryNameCounter{0};

bool ExistsAsSpelled(const Path& path)
{
    boost::system::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string WithoutTrailingSeparators(std::string text)
{
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// The write call of saved files; tests put a failing one in its place to stand for a full disk.
SaveWriteCall saveWriteCall = &::write;
// The mode call of saved files; tests put a refusing one in its place to stand for FAT.
FileModeCall fileModeCall = &::fchmod;

bool WriteAll(int fd, const std::uint8_t* bytes, std::uint64_t size, SaveWriteCall write)
{
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0) {
            // A write that takes no bytes and gives no error: a device that takes no more.
            errno = EIO;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::uint64_t>(written);
    }
    return true;
}

// Copies what is left to read of `in` to `out` a chunk at a time; false (errno set) on a failed
// read or write.
bool CopyRest(int in, int out, SaveWriteCall write)
{
    std::vector<std::uint8_t> chunk(kCopyChunk);
    for (;;) {
        const ssize_t read = ::read(in, chunk.data(), chunk.size());
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0 || (read > 0 && !WriteAll(out, chunk.data(), static_cast<std::uint64_t>(read), write))) {
            return false;
        }
        if (read == 0) {
            return true;
        }
    }
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void FlushFolder(const Path& folder)
{
    CFileDescriptor opened(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.Get() >= 0) {
        ::fsync(opened.Get());
    }
}

// Where the file system cannot refuse to replace, the name is checked first. Both names are used
// as spelled: resolving the new one without regard to letter case would find, and replace, a
// file of another name.
bool RenameUnlessTaken(const Path& from, const Path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        ForgetCachedListing(from);
        ForgetCachedListing(to);
        return true;
    }
    int refused = errno;
    if (refused == EEXIST) {
        return false;
    }
    if (refused == EINVAL || refused == ENOSYS) {
        if (ExistsAsSpelled(to)) {
            return false;
        }
        const bool renamed = ::rename(from.c_str(), to.c_str()) == 0;
        refused = errno;
        ForgetCachedListing(from);
        ForgetCachedListing(to);
        if (renamed) {
            return true;
        }
    }
    if (refused != EXDEV) {
        throw fs::filesystem_error(kRenameOperation, from, to, {refused, boost::system::system_category()});
    }
    if (!SaveCopy(from, to, EPlacement::kOnlyIfFree)) {
        return false;
    }
    ::unlink(from.c_str());
    ForgetCachedListing(from);
    return true;
}

std::unique_ptr<std::uint8_t[]> ReadWholeFile(const Path& path, std::uint64_t* size)
{
    const ZAV::SResolvedPath found = ZAV::CPathResolver::GetInstance().Resolve(path);
    if (!found.Found()) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. " + ToString(path) + " file doesn't exists.");
    }
    boost::system::error_code error;
    const std::uint64_t length = fs::file_size(found.path, error);
    fs::ifstream stream(found.path, std::ios::in | std::ios::binary);
    if (error || !stream.is_open()) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. Can't open file for reading " + ToString(path));
    }
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    stream.read(reinterpret_cast<char*>(buffer.get()), static_cast<std::streamsize>(length));
    if (size != nullptr) {
        *size = static_cast<std::uint64_t>(stream.gcount());
    }
    return buffer;
}

std::string ReadFileToString(const Path& path)
{
    std::uint64_t size = 0;
    const auto buffer = ReadWholeFile(path, &size);
    return std::string(reinterpret_cast<const char*>(buffer.get()), size);
}

void WriteWholeFile(const Path& path, const void* data, std::uint64_t size)
{
    const Path diskPath = ToDiskPath(path);
    fs::ofstream stream(diskPath, std::ios::out | std::ios::binary | std::ios::trunc);
    ForgetCachedListing(diskPath);
    if (!stream.is_open()) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. Can't open file for writing " + ToString(path));
    }
    stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    stream.close();
    if (!stream) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. Can't write file " + ToString(path));
    }
}

void WriteStringToFile(const Path& path, const std::string& text)
{
    WriteWholeFile(path, text.data(), text.size());
}

void CopyFile(const Path& from, const Path& to, bool overwrite)
{
    if (!SaveCopy(from, to, overwrite ? EPlacement::kReplace : EPlacement::kOnlyIfFree)) {
        throw fs::filesystem_error("copy", from, to,
                                   boost::system::errc::make_error_code(boost::system::errc::file_exists));
    }
}

// Across file systems rename fails, so the file is copied and the original removed.
void MoveFile(const Path& from, const Path& to)
{
    const Path source = ToDiskPath(from);
    const Path target = ToDiskPath(to);
    boost::system::error_code error;
    fs::rename(source, target, error);
    if (error == boost::system::errc::cross_device_link) {
        // Copied as a save is, so a failed copy never leaves a partial target.
        SaveCopy(source, target, EPlacement::kReplace);
        fs::remove(source, error);
    }
    ForgetCachedListing(source);
    ForgetCachedListing(target);
    if (error) {
        throw fs::filesystem_error(kRenameOperation, from, to, error);
    }
}

Path MakeTemporaryName()
{
    return Path(kTemporaryNamePrefix + std::to_string(temporaryNameCounter++));
}

bool IsTemporaryName(const std::string& fileName)
{
    const std::string_view name(fileName);
    const std::string_view prefix(kTemporaryNamePrefix);
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           IsDigits(name.substr(prefix.size()));
}

int CreateTemporaryFile(const std::string& prefix, Path& created)
{
    for (;;) {
        const Path candidate(prefix + MakeTemporaryName().string());
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0) {
            ForgetCachedListing(candidate);
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
}

Path RenameToTemporaryName(const Path& path)
{
    const Path base(WithoutTrailingSeparators(ToDiskPath(path).string()));
    for (;;) {
        const Path candidate(base.string() + "." + MakeTemporaryName().string());
        if (RenameUnlessTaken(base, candidate)) {
            return candidate;
        }
    }
}

// The rename frees the name at once; whatever the removal leaves behind keeps its new name.
void RemoveFile(const Path& path)
{
    if (!Exists(path)) {
        return;
    }
    const Path renamed = RenameToTemporaryName(path);
    boost::system::error_code error;
    fs::remove(renamed, error);
    if (error) {
        ZAV::CLog::GetInstance().Warning(ToString(path) + " - renamed to " + ToString(renamed) +
                                         " but not removed: " + error.message());
    }
}

std::uint64_t RemoveAll(const Path& path)
{
    if (!Exists(path)) {
        return 0;
    }
    const Path renamed = RenameToTemporaryName(path);
    boost::system::error_code error;
    const std::uintmax_t removed = fs::remove_all(renamed, error);
    if (error) {
        ZAV::CLog::GetInstance().Warning(ToString(path) + " - renamed to " + ToString(renamed) +
                                         " but not fully removed: " + error.message());
        return 0;
    }
    return removed;
}

SaveWriteCall SetSaveWriteCall(SaveWriteCall call)
{
    const SaveWriteCall previous = saveWriteCall;
    saveWriteCall = call ? call : &::write;
    return previous;
}

FileModeCall SetFileModeCall(FileModeCall call)
{
    const FileModeCall previous = fileModeCall;
    fileModeCall = call ? call : &::fchmod;
    return previous;
}

bool GiveSavedFileMode(int fd, mode_t mode)
{
    return fileModeCall(fd, mode) == 0;
}

Path TemporarySavePath(const Path& path)
{
    return Path(path.string() + std::string(kSaveSuffix) + "." + std::to_string(::getpid()));
}

std::string SavedNameOfTemporary(const std::string& fileName)
{
    const std::size_t at = fileName.rfind(kSaveSuffix);
    if (at == std::string::npos || at == 0) {
        return {};
    }
    const std::string_view rest = std::string_view(fileName).substr(at + kSaveSuffix.size());
    if (!rest.empty() && (rest.front() != '.' || !IsDigits(rest.substr(1)))) {
        return {};
    }
    return fileName.substr(0, at);
}

namespace {

// How far a save waits for the disk: a file that matters after a power cut is flushed with its
// folder; one that does not (the log) is only swapped in whole, which a killed process cannot
// tear either.
enum class ESaveFlush { kToDisk, kNone };

void RemoveTemporary(const Path& temporary)
{
    ::unlink(temporary.c_str());
    ForgetCachedListing(temporary);
}

// The save's temporary file, removed unless the save went through, whatever ends it.
class CPendingTemporary {
public:
    explicit CPendingTemporary(Path path) : path_(std::move(path)) {}
    ~CPendingTemporary()
    {
        if (!kept_) {
            RemoveTemporary(path_);
        }
    }
    CPendingTemporary(const CPendingTemporary&) = delete;
    CPendingTemporary& operator=(const CPendingTemporary&) = delete;
    void Keep() { kept_ = true; }

private:
    Path path_;
    bool kept_ = false;
};

[[noreturn]] void ThrowNotWritten(const Path& path, const std::string& reason)
{
    ZAV::ThrowLocated(kFileSystemFilesModule, "Error. Can't write file " + ToString(path) + ": " + reason);
}

// The one way a file the engine keeps is written: its bytes go to this process's temporary file
// beside it (same folder, so same file system), written by `write` (false, errno set, when that
// failed; an exception it throws passes through), checked against the expected length, flushed,
// and renamed over the target, or with kOnlyIfFree given the target's name only while no file,
// folder or link has it (false when one has). Whatever fails, the temporary file goes and the
// target stays as it was; a link at the target is replaced or refused, never followed.
bool SaveWith(const Path& path, const std::function<bool(int fd)>& write, ESaveFlush flush = ESaveFlush::kToDisk,
              EPlacement placement = EPlacement::kReplace, std::optional<std::uint64_t> expectedSize = {})
{
    const bool toDisk = flush == ESaveFlush::kToDisk;
    const Path target = ToDiskPath(path);
    const Path temporary = TemporarySavePath(target);
    CFileDescriptor file(OpenLockedTemporary(temporary));
    ForgetCachedListing(temporary);
    if (file.Get() < 0) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. Can't open file for writing " + ToString(temporary) +
                                                      ": " + std::strerror(errno));
    }
    // The lock lasts until the file has its name (or is gone), after the file itself is closed.
    CFileDescriptor lockHeld(::dup(file.Get()));
    // The new file replaces the old one whole, mode included: a patched program stays executable.
    struct stat replaced {};
    if (placement == EPlacement::kReplace && ::lstat(target.c_str(), &replaced) == 0 &&
        S_ISREG(replaced.st_mode)) {
        GiveSavedFileMode(file.Get(), replaced.st_mode & 07777);
    }
    CPendingTemporary pending(temporary);
    // An exception from the writer passes through; the temporary file goes with it.
    const bool written = write(file.Get());
    struct stat info {};
    if (written && expectedSize &&
        (::fstat(file.Get(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) != *expectedSize)) {
        ThrowNotWritten(path, "written " + std::to_string(info.st_size) + " of " + std::to_string(*expectedSize) +
                                  " bytes");
    }
    if (!written || (toDisk && ::fsync(file.Get()) != 0) || !file.Close()) {
        // A torn ".tmp" would be taken for the file by a reader that falls back to it.
        ThrowNotWritten(path, std::strerror(errno));
    }
    if (placement == EPlacement::kOnlyIfFree) {
        if (!RenameUnlessTaken(temporary, target)) {
            return false;
        }
    } else {
        boost::system::error_code error;
        fs::rename(temporary, target, error);
        ForgetCachedListing(target);
        if (error) {
            throw fs::filesystem_error(kRenameOperation, temporary, target, error);
        }
    }
    pending.Keep();
    // The file has its name: no lock is left on the saved file for anyone to meet.
    if (lockHeld.Get() >= 0) {
        lockHeld.Close();
    }
    if (toDisk) {
        FlushFolder(target.parent_path());
    }
    return true;
}

} // namespace

int OpenLockedTemporary(const Path& temporary)
{
    for (int attempt = 1;; ++attempt) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kNewFileMode);
        if (fd < 0) {
            return -1;
        }
        if (WaitForLock(fd) == ELock::kNotKept || IsFileAt(fd, temporary)) {
            if (::ftruncate(fd, 0) == 0) {
                return fd;
            }
            const int failed = errno;
            ::close(fd);
            errno = failed;
            return -1;
        }
        ::close(fd);
        if (attempt == kTemporaryFileAttempts) {
            errno = EAGAIN;
            return -1;
        }
    }
}

bool WriteSaved(int fd, const void* data, std::uint64_t size)
{
    return WriteAll(fd, static_cast<const std::uint8_t*>(data), size, saveWriteCall);
}

void SaveWholeFile(const Path& path, const void* data, std::uint64_t size)
{
    SaveBytes(path, data, size, EPlacement::kReplace);
}

bool SaveBytes(const Path& path, const void* data, std::uint64_t size, EPlacement placement)
{
    return SaveWith(
        path, [data, size](int fd) { return WriteSaved(fd, data, size); }, ESaveFlush::kToDisk, placement, size);
}

bool SaveProduced(const Path& path, const std::function<bool(int fd)>& write, EPlacement placement)
{
    return SaveWith(path, write, ESaveFlush::kToDisk, placement);
}

// The source is read by content, so the copy works across file systems; the copy is checked
// against the source's length and gets the source's mode where the file system keeps modes.
bool SaveCopy(const Path& from, const Path& to, EPlacement placement)
{
    struct stat info {};
    CFileDescriptor source(::open(ToDiskPath(from).c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0 || ::fstat(source.Get(), &info) != 0) {
        ZAV::ThrowLocated(kFileSystemFilesModule,
                          "Error. Can't open file for reading " + ToString(from) + ": " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        ZAV::ThrowLocated(kFileSystemFilesModule, "Error. " + ToString(from) + " is not a file.");
    }
    const auto copy = [&source, &info](int fd) {
        GiveSavedFileMode(fd, info.st_mode & 07777);
        return CopyRest(source.Get(), fd, saveWriteCall);
    };
    return SaveWith(to, copy, ESaveFlush::kToDisk, placement, static_cast<std::uint64_t>(info.st_size));
}

void SaveStringToFile(const Path& path, const std::string& text)
{
    SaveWholeFile(path, text.data(), text.size());
}

void SaveUnflushed(const Path& path, const std::vector<std::string_view>& pieces)
{
    std::uint64_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    const auto write = [&pieces](int fd) {
        return std::all_of(pieces.begin(), pieces.end(),
                           [fd](std::string_view piece) { return WriteSaved(fd, piece.data(), piece.size()); });
    };
    SaveWith(path, write, ESaveFlush::kNone, EPlacement::kReplace, size);
}

Path MoveAsideUnreadable(const Path& path)
{
    if (!Exists(path)) {
        return {};
    }
    const Path source = ToDiskPath(path);
    // An older unreadable copy may be all that is left of the player's data: it is never
    // replaced, the next one gets the next number.
    Path aside(source.string() + kUnreadableSuffix);
    for (int number = 1; !RenameUnlessTaken(source, aside); ++number) {
        aside = Path(source.string() + kUnreadableSuffix + "." + std::to_string(number));
    }
    return aside;
}

} // namespace FS
