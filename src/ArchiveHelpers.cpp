#include "src/ArchiveHelpers.h"

#include "Helpers/Log.h"
#include "src/FileSystem.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZAV {

namespace {

constexpr std::string_view kArchiveHelpersModule = ZAV_LOG_MODULE("src/ArchiveHelpers");
constexpr std::size_t kMaxEntryName = 2048;
constexpr std::size_t kCopyChunk = 64 * 1024;

struct SArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using ArchiveHandle = std::unique_ptr<void, SArchiveCloser>;

// Closes the entry that is open; the close also checks the CRC of an entry read to its end.
class CEntryHolder {
public:
    explicit CEntryHolder(unzFile archive) : archive_(archive) {}
    ~CEntryHolder()
    {
        if (archive_ != nullptr) {
            unzCloseCurrentFile(archive_);
        }
    }
    CEntryHolder(const CEntryHolder&) = delete;
    CEntryHolder& operator=(const CEntryHolder&) = delete;
    bool Close()
    {
        const int status = unzCloseCurrentFile(archive_);
        archive_ = nullptr;
        return status == UNZ_OK;
    }

private:
    unzFile archive_;
};

// The "made by" system of archives made on Unix, whose external attributes carry the file mode
// in their high 16 bits.
constexpr unsigned kMadeOnUnix = 3;
constexpr uint32_t kFileTypeMask = 0170000;
constexpr uint32_t kSymbolicLink = 0120000;
// Modes are kept except for bits no unpacked file should have (set-id, sticky, group and world
// write); the owner can always read and write what it unpacked.
constexpr uint32_t kKeptModeBits = 0755;
constexpr uint32_t kOwnerReadWrite = 0600;

// What the first walk over the central directory learns of an entry.
struct SEntry {
    std::string storedName; // the raw bytes, for messages
    std::string name;       // "/"-separated
    unz64_file_pos position{};
    uint32_t mode = 0; // 0 when the archive carries none
    bool symbolicLink = false;
    bool nameFits = true; // names of kMaxEntryName bytes or more are cut short by minizip
    uint64_t size = 0;    // unpacked, as the directory states it
    uint32_t crc = 0;     // of the unpacked bytes, as the directory states it
    FS::Path relative;    // where it goes below the destination

    bool IsFolder() const { return name.back() == '/'; }
};

// Archives made on Windows may separate folders with "\".
std::string GenericName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

SEntry DescribeEntry(unzFile zip, const FS::Path& archive)
{
    unz_file_info64 info{};
    std::array<char, kMaxEntryName> rawName{};
    SEntry entry;
    if (unzGetCurrentFileInfo64(zip, &info, rawName.data(), rawName.size(), nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(zip, &entry.position) != UNZ_OK) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive.");
    }
    // minizip fills the buffer without a terminator when the name does not fit.
    entry.storedName.assign(rawName.data(), std::min<std::size_t>(info.size_filename, rawName.size()));
    entry.nameFits = info.size_filename < kMaxEntryName;
    entry.name = GenericName(entry.storedName);
    entry.size = info.uncompressed_size;
    entry.crc = static_cast<uint32_t>(info.crc);
    if (info.version >> 8 == kMadeOnUnix) {
        const auto unixMode = static_cast<uint32_t>(info.external_fa >> 16);
        entry.symbolicLink = (unixMode & kFileTypeMask) == kSymbolicLink;
        entry.mode = unixMode & 07777;
    }
    return entry;
}

// The whole directory is read before anything is written, so a damaged one leaves the disk as
// it was, the destination folder included.
std::vector<SEntry> ReadDirectory(unzFile zip, const FS::Path& archive)
{
    std::vector<SEntry> entries;
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        entries.push_back(DescribeEntry(zip, archive));
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive.");
    }
    return entries;
}

void CheckEntry(const SEntry& entry, const FS::Path& destination)
{
    if (!entry.nameFits) {
        ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't extract file.");
    }
    // The file system would take the name only up to the NUL: another file than the one named.
    if (entry.storedName.find('\0') != std::string::npos) {
        ThrowLocated(kArchiveHelpersModule, entry.storedName + " - entry name holds a NUL byte.");
    }
    if (!FS::StaysBelowFolder(entry.name)) {
        ThrowLocated(kArchiveHelpersModule,
                     entry.storedName + " - entry would be written outside " + FS::ToString(destination) + ".");
    }
    // A link would let later entries, or the program run from the folder, reach anywhere.
    if (entry.symbolicLink) {
        ThrowLocated(kArchiveHelpersModule, entry.storedName + " - symbolic links are not extracted.");
    }
}

void ApplyMode(const FS::Path& target, uint32_t mode)
{
    if (mode == 0) {
        return;
    }
    boost::system::error_code ignored;
    boost::filesystem::permissions(target,
                                   static_cast<boost::filesystem::perms>((mode & kKeptModeBits) | kOwnerReadWrite),
                                   ignored);
}

// Paths an unpacking made, removed again, the latest first, unless it succeeds.
class CRemovedUnlessKept {
public:
    ~CRemovedUnlessKept()
    {
        for (auto path = made_.rbegin(); path != made_.rend(); ++path) {
            boost::system::error_code ignored;
            boost::filesystem::remove(*path, ignored);
            FS::ForgetCachedListing(*path);
        }
    }
    void Add(const FS::Path& path) { made_.push_back(path); }
    void Keep() { made_.clear(); }

private:
    std::vector<FS::Path> made_;
};

// The folders an unpacking made (a folder goes only when empty).
class CMadeFolders : public CRemovedUnlessKept {
public:
    // An entry's folder may clash with a file: that is a bad archive (or a file of the player's
    // in the way), reported as the engine's exception rather than the file system's.
    void Make(const std::string& entryName, const FS::Path& folder, const FS::Path& shown)
    {
        std::vector<FS::Path> missing;
        boost::system::error_code unknown;
        for (FS::Path level = folder; !level.empty() && !boost::filesystem::exists(level, unknown);
             level = level.parent_path()) {
            missing.push_back(level);
        }
        // Noted first: the levels made before a failing one go again too.
        for (auto level = missing.rbegin(); level != missing.rend(); ++level)
            Add(*level);
        try {
            FS::CreateDirectories(folder);
        } catch (const boost::filesystem::filesystem_error& error) {
            ThrowLocated(kArchiveHelpersModule, entryName + " - can't create folder " + FS::ToString(shown) +
                                                    ": " + error.code().message());
        }
    }
};

// Unpacks the open entry into the staging file, checking it against the size and CRC-32 the
// directory states, computed here over every byte: minizip checks its CRC only for an entry read
// to its end, so a deflate stream that ends early would otherwise pass as a shorter file.
void StageEntry(unzFile archive, const SEntry& entry, const FS::Path& staged)
{
    const auto write = [archive, &entry](int fd) {
        std::vector<char> chunk(kCopyChunk);
        uLong crc = crc32(0, nullptr, 0);
        uint64_t size = 0;
        for (;;) {
            const int read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(kCopyChunk));
            if (read < 0) {
                ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't read archived file.");
            }
            if (read == 0) {
                break;
            }
            crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(read));
            size += static_cast<uint64_t>(read);
            if (!FS::WriteSaved(fd, chunk.data(), static_cast<uint64_t>(read))) {
                return false;
            }
        }
        if (size != entry.size || static_cast<uint32_t>(crc) != entry.crc) {
            ThrowLocated(kArchiveHelpersModule,
                         entry.storedName + " - archived file is damaged (" + std::to_string(size) + " of " +
                             std::to_string(entry.size) + " bytes, checksum " +
                             (static_cast<uint32_t>(crc) == entry.crc ? "right" : "wrong") + ").");
        }
        return true;
    };
    FS::SaveProduced(staged, write, FS::EPlacement::kReplace);
}

[[noreturn]] void ThrowTaken(const FS::Path& target)
{
    ThrowLocated(kArchiveHelpersModule,
                 FS::ToString(target) + " - a file of this name is already there; it is kept.");
}

bool IsTaken(const FS::Path& path)
{
    boost::system::error_code error;
    return boost::filesystem::exists(boost::filesystem::symlink_status(path, error));
}

} // namespace

void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive)
{
    const ArchiveHandle zip(unzOpen64(FS::ToDiskPath(archive).c_str()));
    if (!zip) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive.");
    }
    std::vector<SEntry> entries = ReadDirectory(zip.get(), archive);
    const std::string archiveStem = FS::ToString(FS::GetStem(archive));
    // Every entry is checked before anything is written, so a refused one leaves nothing.
    std::vector<FS::Path> files; // each target once, in archive order
    for (SEntry& entry : entries) {
        CheckEntry(entry, destination);
        entry.relative = entry.IsFolder() || !nameAfterArchive
                             ? FS::Path(entry.name)
                             : FS::Path(archiveStem + FS::ToString(FS::GetExtension(entry.name)));
        if (!entry.IsFolder() && std::find(files.begin(), files.end(), entry.relative) == files.end()) {
            files.push_back(entry.relative);
        }
    }

    CMadeFolders madeFolders;
    if (!destination.empty()) {
        madeFolders.Make(FS::ToString(archive), FS::ToDiskPath(destination), destination);
    }
    const FS::Path folder = FS::ToDiskPath(destination);
    // Unpacked beside the destination, so each whole file is renamed in on the same file system.
    const FS::CPrivateTemporaryFolder staging(folder.empty() ? FS::Path(".") : folder);
    CMadeFolders stagingFolders;
    for (const SEntry& entry : entries) {
        const FS::Path staged = staging.Folder() / entry.relative;
        if (entry.IsFolder()) {
            stagingFolders.Make(entry.storedName, staged, folder / entry.relative);
            continue;
        }
        stagingFolders.Make(entry.storedName, staged.parent_path(), (folder / entry.relative).parent_path());
        if (unzGoToFilePos64(zip.get(), &entry.position) != UNZ_OK ||
            unzOpenCurrentFile3(zip.get(), nullptr, nullptr, 0, nullptr) != UNZ_OK) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't extract file.");
        }
        CEntryHolder open(zip.get());
        StageEntry(zip.get(), entry, staged);
        if (!open.Close()) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't read archived file.");
        }
        ApplyMode(staged, entry.mode);
    }

    // A file already there (the player's own, or a link) is never replaced: every name is
    // checked before the first file goes in.
    for (const FS::Path& file : files) {
        if (IsTaken(folder / file)) {
            ThrowTaken(folder / file);
        }
    }
    CRemovedUnlessKept placed; // the files placed so far
    for (const SEntry& entry : entries) {
        if (entry.IsFolder()) {
            madeFolders.Make(entry.storedName, folder / entry.relative, folder / entry.relative);
        }
    }
    for (const FS::Path& file : files) {
        madeFolders.Make(FS::ToString(file), (folder / file).parent_path(), (folder / file).parent_path());
        if (!FS::RenameUnlessTaken(staging.Folder() / file, folder / file)) {
            ThrowTaken(folder / file);
        }
        placed.Add(folder / file);
    }
    placed.Keep();
    madeFolders.Keep();
}

} // namespace ZAV
