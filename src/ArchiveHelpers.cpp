#include "src/ArchiveHelpers.h"

#include "Helpers/Log.h"
#include "src/FileSystem.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <minizip/unzip.h>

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
};

// Archives made on Windows may separate folders with "\".
std::string GenericName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// An entry's folder may clash with a file an earlier entry wrote: that is a bad archive, reported
// as the engine's exception rather than the file system's.
void CreateEntryFolder(const std::string& entryName, const FS::Path& folder)
{
    try {
        FS::CreateDirectories(folder);
    } catch (const boost::filesystem::filesystem_error& error) {
        ThrowLocated(kArchiveHelpersModule,
                     entryName + " - can't create folder " + FS::ToString(folder) + ": " + error.code().message());
    }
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

// Entries are refused in archive order, so the ones before a refused entry stay written.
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

void WriteEntry(unzFile archive, const std::string& entryName, const FS::Path& target)
{
    boost::filesystem::ofstream out(target, std::ios::out | std::ios::binary | std::ios::trunc);
    FS::ForgetCachedListing(target);
    if (!out.is_open()) {
        ThrowLocated(kArchiveHelpersModule, "Error. Can't open file for writing " + FS::ToString(target));
    }
    std::vector<char> chunk(kCopyChunk);
    for (;;) {
        const int read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(kCopyChunk));
        if (read < 0) {
            ThrowLocated(kArchiveHelpersModule, entryName + " - can't read archived file.");
        }
        if (read == 0) {
            break;
        }
        out.write(chunk.data(), read);
    }
    out.close();
    if (!out) {
        ThrowLocated(kArchiveHelpersModule, "Error. Can't write file " + FS::ToString(target));
    }
}

} // namespace

void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive)
{
    const ArchiveHandle zip(unzOpen64(FS::ToDiskPath(archive).c_str()));
    if (!zip) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive.");
    }
    const std::vector<SEntry> entries = ReadDirectory(zip.get(), archive);
    if (!destination.empty()) {
        FS::CreateDirectories(destination);
    }
    const FS::Path folder = FS::ToDiskPath(destination);
    const std::string archiveStem = FS::ToString(FS::GetStem(archive));

    for (const SEntry& entry : entries) {
        CheckEntry(entry, destination);
        if (unzGoToFilePos64(zip.get(), &entry.position) != UNZ_OK ||
            unzOpenCurrentFile3(zip.get(), nullptr, nullptr, 0, nullptr) != UNZ_OK) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't extract file.");
        }
        CEntryHolder open(zip.get());
        if (entry.name.back() == '/') {
            CreateEntryFolder(entry.storedName, folder / entry.name);
            continue;
        }
        const FS::Path target = nameAfterArchive
                                    ? folder / (archiveStem + FS::ToString(FS::GetExtension(entry.name)))
                                    : folder / entry.name;
        if (!target.parent_path().empty()) {
            CreateEntryFolder(entry.storedName, target.parent_path());
        }
        WriteEntry(zip.get(), entry.storedName, target);
        if (!open.Close()) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't read archived file.");
        }
        ApplyMode(target, entry.mode);
    }
}

} // namespace ZAV
