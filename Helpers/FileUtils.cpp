/*
 * Loads files from disk or, failing that, from the installed pack reader, and copies resources to
 * disk. It also probes whether a folder accepts writes and clears probe files left behind. The
 * installed reader is one process-wide pointer: SetPackReader replaces it, and every pack lookup
 * here reads it anew.
 */
#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"
#include "Helpers/PackReader.h"
#include "Strings/StringUtils.h"
#include "src/ZAVException.h"

#include <boost/filesystem/operations.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kFileUtilsModule = ZAV_LOG_MODULE("Helpers/FileUtilities");
constexpr std::string_view kProbeText = "write test";

// Null means no packs are attached, and pack lookups answer false.
IPackReader* installedPackReader = nullptr;

std::wstring ToResourceName(const FS::Path& path)
{
    // Pack names are wide strings made from the path text.
    return ToWideString(FS::ToString(path));
}

bool ExistsInPack(const FS::Path& path)
{
    IPackReader* packs = GetPackReader();
    return packs != nullptr && packs->Resource_ExistsInPack(ToResourceName(path));
}

// The pack route of LoadFileToMemory. A name whose pack was detached since it was indexed falls
// through to a disk read inside Resource_Load, which throws; here that is one more failed pack
// read, since this function never throws for a missing file.
std::unique_ptr<uint8_t[]> LoadFromPack(const FS::Path& path, uint64_t* size)
{
    uint64_t loadedSize = 0;
    uint8_t* buffer = nullptr;
    try {
        // Callers reach this only after ExistsInPack, so the reader is not null here.
        buffer = GetPackReader()->Resource_Load(ToResourceName(path), &loadedSize);
    } catch (const ZAVException&) {
        buffer = nullptr;
    }
    if (buffer == nullptr) {
        CLog::GetInstance().Error("Error. Can't open file from pack for reading " + FS::ToString(path));
        return nullptr;
    }
    if (size != nullptr) {
        *size = loadedSize;
    }
    // The unique_ptr takes ownership of the reader's buffer and frees it with delete[].
    return std::unique_ptr<uint8_t[]>(buffer);
}

} // namespace

IPackReader* GetPackReader()
{
    return installedPackReader;
}

IPackReader* SetPackReader(IPackReader* reader)
{
    IPackReader* previous = installedPackReader;
    installedPackReader = reader;
    // Returns the previous reader so a caller can put it back.
    return previous;
}

std::unique_ptr<uint8_t[]> LoadFileToMemory(const FS::Path& path, uint64_t* size)
{
    // Disk is tried first so a loose file wins over a packed one.
    if (FS::Exists(path)) {
        return FS::ReadWholeFile(path, size);
    }
    if (ExistsInPack(path)) {
        return LoadFromPack(path, size);
    }
    CLog::GetInstance().Error("Error. " + FS::ToString(path) + " file doesn't exists.");
    return nullptr;
}

std::string LoadFileToString(const FS::Path& path)
{
    uint64_t size = 0;
    const std::unique_ptr<uint8_t[]> buffer = LoadFileToMemory(path, &size);
    if (!buffer) {
        return {};
    }
    // Raw bytes, embedded NULs included; an empty file and a missing one both give "".
    return std::string(reinterpret_cast<const char*>(buffer.get()), size);
}

bool CopyResourceFile(const FS::Path& from, const FS::Path& to, FS::EPlacement placement)
{
    // A target that cannot be written is an error line like a missing source: the callers (a
    // script's export, the wallpaper) go on without the copy.
    if (FS::IsDirectory(to)) {
        ReportError(kFileUtilsModule,
                    FS::ToString(from) + " - not copied: the target " + FS::ToString(to) + " is a folder.");
        return false;
    }
    try {
        bool placed = false;
        // A disk source is copied file to file; a packed one is read into memory and written out.
        if (FS::Exists(from)) {
            placed = FS::SaveCopy(from, to, placement);
        } else if (!ExistsInPack(from)) {
            ReportError(kFileUtilsModule, FS::ToString(from) + " - source file doesn't exists.");
            return false;
        } else {
            uint64_t size = 0;
            const std::unique_ptr<uint8_t[]> buffer = LoadFileToMemory(from, &size);
            if (!buffer) {
                // LoadFromPack has already written the error line.
                return false;
            }
            placed = FS::SaveBytes(to, buffer.get(), size, placement);
        }
        // False from SaveCopy or SaveBytes means the target was kept, e.g. with kOnlyIfFree.
        if (!placed) {
            ReportError(kFileUtilsModule, FS::ToString(from) + " - not copied: " + FS::ToString(to) +
                                              " is already there and is kept.");
        }
        return placed;
    } catch (const std::exception& error) {
        ReportError(kFileUtilsModule, FS::ToString(from) + " - not copied to " + FS::ToString(to) + ": " +
                                          WithoutSourceLocations(error.what()));
        return false;
    }
}

bool ExistsOnDiskOrInPack(const FS::Path& path, IPackReader& packs)
{
    return FS::Exists(path) || packs.Resource_ExistsInPack(ToResourceName(path));
}

bool ExistsOnDiskOrInPack(const FS::Path& path)
{
    IPackReader* packs = GetPackReader();
    // Without a pack reader only the disk counts.
    return packs != nullptr ? ExistsOnDiskOrInPack(path, *packs) : FS::Exists(path);
}

bool IsFileExistsRaw(const std::string& utf8Path)
{
    return FS::Exists(FS::ToPath(utf8Path));
}

FS::Path EnsureFolderExists(const FS::Path& path)
{
    // A folder found only in a pack is not created on disk.
    if (!ExistsOnDiskOrInPack(path)) {
        FS::CreateDirectories(path);
    }
    return path;
}

std::string FolderWriteFailure(const FS::Path& folder)
{
    FS::Path probe;
    const int fd = FS::CreateTemporaryFile(FS::ToDiskPath(folder).string() + "/", probe);
    // Could not even create the file: errno gives the reason.
    if (fd < 0) {
        return std::strerror(errno);
    }
    // A file system that takes the name may still refuse its bytes: a full disk fails the
    // write, or only the close on some network file systems.
    std::string failure;
    // For example, 4 of the probe's 10 bytes written gives the short-write message.
    const ssize_t written = ::write(fd, kProbeText.data(), kProbeText.size());
    if (written != static_cast<ssize_t>(kProbeText.size())) {
        failure = written < 0 ? std::strerror(errno) : "the probe file was written short";
    }
    // The first failure wins; a close error is reported only after a good write.
    if (::close(fd) != 0 && failure.empty()) {
        failure = std::strerror(errno);
    }
    ::unlink(probe.c_str());
    // The probe is removed whatever happened, and the cached listing is told so it does not list a
    // deleted file.
    FS::ForgetCachedListing(probe);
    return failure;
}

bool IsFolderWritable(const FS::Path& folder)
{
    return FolderWriteFailure(folder).empty();
}

std::vector<FS::Path> RemoveLeftoverWriteProbes(const FS::Path& folder)
{
    const FS::Path diskFolder = FS::ToDiskPath(folder);
    std::vector<FS::Path> removed;
    boost::system::error_code error;
    // An unreadable folder stops the loop quietly and returns whatever was removed before.
    for (boost::filesystem::directory_iterator it(diskFolder, error), end; !error && it != end;
         it.increment(error)) {
        const FS::Path& path = it->path();
        struct stat info {};
        // lstat does not follow links. Only regular files with a temporary name and no more bytes
        // than the probe text go on.
        if (!FS::IsTemporaryName(path.filename().string()) || ::lstat(path.c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kProbeText.size())
            continue;
        // Its bytes tell a probe cut short from a file of the same name that holds anything else.
        std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
        // O_NOFOLLOW refuses a link swapped in after lstat, and O_NONBLOCK keeps the open from
        // waiting.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        // A prefix of the probe text matches, e.g. 5 bytes "write". An empty file matches too,
        // since the empty prefix always equals.
        const bool probe = fd >= 0 && ::read(fd, bytes.data(), bytes.size()) == info.st_size &&
                           kProbeText.substr(0, bytes.size()) == bytes;
        if (fd >= 0)
            ::close(fd);
        if (probe && ::unlink(path.c_str()) == 0) {
            FS::ForgetCachedListing(path);
            removed.push_back(path);
        }
    }
    return removed;
}

} // namespace ZAV
