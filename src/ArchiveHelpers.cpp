#include "src/ArchiveHelpers.h"

#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/ArchiveMoveIn.h"
#include "src/FileDescriptor.h"
#include "src/FileSystem.h"
#include "src/ZipArchive.h"
#include "src/ZipEntryInfo.h"
#include "src/ZipEntryReader.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>

#include <minizip/unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZAV {

namespace {

constexpr std::string_view kArchiveHelpersModule = ZAV_LOG_MODULE("src/ArchiveHelpers");
constexpr std::size_t kMaxEntryName = 2048;
constexpr std::size_t kCopyChunk = 64 * 1024;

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
    bool encrypted = false;
    std::string refusal;     // why its bytes can't be unpacked (ZipEntryRefusal); empty when they can
    uint64_t size = 0;       // unpacked, as the directory states it
    uint64_t storedSize = 0; // as the archive holds it
    bool deflated = false;
    uint32_t crc = 0; // of the unpacked bytes, as the directory states it
    // Where it goes below the destination: "/"-separated, without empty or "." components.
    std::string relative;
    bool overtaken = false;       // named after the archive, a later entry of its extension wins
    bool replacesEarlier = false; // ... and this is that later entry
    bool alreadyThere = false;    // a file of the same bytes is at its name (an earlier export's)
    SFileId placedAs;             // the file its name holds once placed or counted

    bool IsFolder() const { return !name.empty() && name.back() == '/'; }
};

// Archives made on Windows may separate folders with "\".
std::string GenericName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string WithoutEmptyComponents(const std::string& name)
{
    std::string kept;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, end - start);
        if (!part.empty() && part != ".") {
            kept += kept.empty() ? "" : "/";
            kept += part;
        }
        start = end + 1;
    }
    return kept;
}

SEntry DescribeEntry(unzFile zip, const FS::Path& archive)
{
    unz_file_info64 info{};
    std::array<char, kMaxEntryName> rawName{};
    SEntry entry;
    if (GetCurrentZipEntryInfo(zip, info, rawName.data(), rawName.size()) != UNZ_OK ||
        unzGetFilePos64(zip, &entry.position) != UNZ_OK) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive.");
    }
    // minizip fills the buffer without a terminator when the name does not fit.
    entry.storedName.assign(rawName.data(), std::min<std::size_t>(info.size_filename, rawName.size()));
    entry.nameFits = info.size_filename < kMaxEntryName;
    entry.name = GenericName(entry.storedName);
    entry.encrypted = (info.flag & kZipEncryptedFlag) != 0;
    entry.refusal = ZipEntryRefusal(info);
    entry.size = info.uncompressed_size;
    entry.storedSize = info.compressed_size;
    entry.deflated = info.compression_method == kZipDeflated;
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
std::vector<SEntry> ReadDirectory(const CZipArchive& zip, const FS::Path& archive)
{
    std::vector<SEntry> entries;
    int status = zip.GoToFirstEntry();
    for (; status == UNZ_OK; status = zip.GoToNextEntry()) {
        entries.push_back(DescribeEntry(zip.Zip(), archive));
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
    // A folder has no bytes to unpack. A file's are checked here, so that what can't be unpacked
    // says why before the first byte is written, not as a damaged file once gigabytes are.
    if (entry.IsFolder()) {
        return;
    }
    if (entry.encrypted) {
        ThrowLocated(kArchiveHelpersModule,
                     entry.storedName + " - the archive is encrypted, and encrypted files are not extracted.");
    }
    if (!entry.refusal.empty()) {
        ThrowLocated(kArchiveHelpersModule, entry.storedName + " - " + entry.refusal + ".");
    }
}

[[noreturn]] void ThrowMeeting(const SEntry& first, const SEntry& second, std::string_view why)
{
    ThrowLocated(kArchiveHelpersModule,
                 first.storedName + " and " + second.storedName + " - these names meet: " + std::string(why));
}

constexpr std::string_view kFolderAndFile = "a folder and a file can't have one name.";
constexpr std::string_view kTwoFiles = "two files can't have one name.";

// Linux names are case-sensitive: entries that differ in letter case only are two files, placed
// both, as are an entry and a folder of the player's in another case. What can't be placed is
// refused before anything is written: one name for a folder and a file, or, names kept, for two
// files. Named after the archive, a later entry of an extension wins over the earlier ones.
void RefuseNamesThatMeet(std::vector<SEntry>& entries, bool nameAfterArchive)
{
    std::unordered_map<std::string, SEntry*> files;
    std::unordered_map<std::string, const SEntry*> folders;
    for (SEntry& entry : entries) {
        const std::string& path = entry.relative;
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string folder = path.substr(0, slash);
            if (const auto file = files.find(folder); file != files.end()) {
                ThrowMeeting(*file->second, entry, kFolderAndFile);
            }
            folders.emplace(folder, &entry);
        }
        if (entry.IsFolder()) {
            if (const auto file = files.find(path); file != files.end()) {
                ThrowMeeting(*file->second, entry, kFolderAndFile);
            }
            folders.emplace(path, &entry);
            continue;
        }
        if (const auto folder = folders.find(path); folder != folders.end()) {
            ThrowMeeting(*folder->second, entry, kFolderAndFile);
        }
        const auto [earlier, first] = files.emplace(path, &entry);
        if (!first) {
            if (!nameAfterArchive) {
                ThrowMeeting(*earlier->second, entry, kTwoFiles);
            }
            earlier->second->overtaken = true;
            entry.replacesEarlier = true;
            earlier->second = &entry;
        }
    }
}

// On a file system that does not tell letter case apart (a memory stick's), names the archive
// holds apart meet after all; an earlier entry met is named.
[[noreturn]] void ThrowNotStaged(const std::vector<SEntry>& entries, const SEntry& entry, int reason)
{
    const std::string folded = ToLowerUtf8(entry.relative);
    for (const SEntry& other : entries) {
        if (&other == &entry) {
            break;
        }
        const std::string otherFolded = ToLowerUtf8(other.relative);
        if (folded == otherFolded || folded.starts_with(otherFolded + "/") ||
            otherFolded.starts_with(folded + "/")) {
            ThrowMeeting(other, entry, "the disk does not tell letter case apart.");
        }
    }
    ThrowLocated(kArchiveHelpersModule,
                 entry.storedName + " - can't extract file: " + std::strerror(reason) + ".");
}

// The private folder the entries are unpacked into, named exactly as the archive names them: it
// is this process's own, so no letter case is folded and nothing in it is taken by anyone else.
class CStaging {
public:
    CStaging(const FS::Path& within, const std::vector<SEntry>& entries) : folder_(within), entries_(entries) {}
    const FS::Path& Folder() const { return folder_.Folder(); }
    FS::Path Of(const SEntry& entry) const { return folder_.Folder() / entry.relative; }

    void MakeFolder(const SEntry& entry, const std::string& relative)
    {
        for (std::size_t slash = 0; slash != std::string::npos;) {
            slash = relative.find('/', slash + 1);
            const std::string level = relative.substr(0, slash);
            if (level.empty() || made_.contains(level)) {
                continue;
            }
            if (::mkdir((folder_.Folder() / level).c_str(), kStagedFolderMode) != 0) {
                ThrowNotStaged(entries_, entry, errno);
            }
            made_.insert(level);
        }
    }

    // Unpacks the entry, checking it against the size and CRC-32 the directory states, computed
    // over every byte: a deflate stream that ends early would otherwise pass as a shorter file, and
    // one that goes on would fill the disk.
    void Stage(CZipEntryReader& reader, const SEntry& entry)
    {
        const std::size_t slash = entry.relative.rfind('/');
        if (slash != std::string::npos) {
            MakeFolder(entry, entry.relative.substr(0, slash));
        }
        const int replace = entry.replacesEarlier ? O_TRUNC : O_EXCL;
        FS::CFileDescriptor file(
            ::open(Of(entry).c_str(), O_WRONLY | O_CREAT | replace | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.Get() < 0) {
            ThrowNotStaged(entries_, entry, errno);
        }
        for (;;) {
            const int64_t read = reader.Read(chunk_.data(), chunk_.size());
            if (read < 0) {
                ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't read archived file.");
            }
            if (read == 0) {
                break;
            }
            // Nothing past the stated size is written: an entry that goes on is damaged, however
            // far its deflate stream would inflate.
            if (reader.Longer()) {
                ThrowLocated(kArchiveHelpersModule, entry.storedName + " - archived file is damaged (more than " +
                                                        std::to_string(entry.size) + " bytes).");
            }
            if (!FS::WriteSaved(file.Get(), chunk_.data(), static_cast<uint64_t>(read))) {
                ThrowNotWritten(entry);
            }
        }
        if (reader.Produced() != entry.size || reader.Crc() != entry.crc) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - archived file is damaged (" +
                                                    std::to_string(reader.Produced()) + " of " +
                                                    std::to_string(entry.size) + " bytes, checksum " +
                                                    (reader.Crc() == entry.crc ? "right" : "wrong") + ").");
        }
        if (entry.mode != 0) {
            FS::GiveSavedFileMode(file.Get(), (entry.mode & kKeptModeBits) | kOwnerReadWrite);
        }
        // The disk starts on the bytes while the next entries are unpacked; Flush waits for them.
        ::sync_file_range(file.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        if (!file.Close()) {
            ThrowNotWritten(entry);
        }
        if (!entry.replacesEarlier) {
            staged_.push_back(Of(entry));
        }
    }

    // Every staged byte on the disk before the first file takes its name: the staged files'
    // own bytes, all flushed together, so the cost is the archive's and not that of every other
    // program's unwritten data on the disk.
    void Flush() const { FS::FlushFiles(staged_); }

private:
    [[noreturn]] static void ThrowNotWritten(const SEntry& entry)
    {
        ThrowLocated(kArchiveHelpersModule,
                     entry.storedName + " - can't write file: " + std::strerror(errno) + ".");
    }

    static constexpr mode_t kStagedFolderMode = 0777;
    FS::CPrivateTemporaryFolder folder_;
    const std::vector<SEntry>& entries_;
    std::unordered_set<std::string> made_;
    std::vector<FS::Path> staged_;
    std::vector<uint8_t> chunk_ = std::vector<uint8_t>(kCopyChunk);
};

// Whether the two regular files hold the same bytes.
bool SameBytes(int a, int b)
{
    struct stat infoA {};
    struct stat infoB {};
    if (::fstat(a, &infoA) != 0 || ::fstat(b, &infoB) != 0 || !S_ISREG(infoB.st_mode) ||
        infoA.st_size != infoB.st_size) {
        return false;
    }
    std::vector<char> chunkA(kCopyChunk);
    std::vector<char> chunkB(kCopyChunk);
    for (;;) {
        const ssize_t readA = ::read(a, chunkA.data(), chunkA.size());
        if (readA <= 0) {
            return readA == 0;
        }
        for (ssize_t readB = 0; readB < readA;) {
            const ssize_t more = ::read(b, chunkB.data() + readB, static_cast<std::size_t>(readA - readB));
            if (more <= 0) {
                return false;
            }
            readB += more;
        }
        if (std::memcmp(chunkA.data(), chunkB.data(), static_cast<std::size_t>(readA)) != 0) {
            return false;
        }
    }
}

// The file at `other` (a regular file, not a link) when it holds the very bytes of `one`.
std::optional<SFileId> SameBytesAt(const FS::Path& one, const FS::Path& other)
{
    const FS::CFileDescriptor a(::open(one.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    const FS::CFileDescriptor b(::open(other.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (a.Get() < 0 || b.Get() < 0 || ::fstat(b.Get(), &info) != 0 || !SameBytes(a.Get(), b.Get())) {
        return std::nullopt;
    }
    return SFileId{info.st_dev, info.st_ino};
}

[[noreturn]] void ThrowTaken(const FS::Path& target)
{
    ThrowLocated(kArchiveHelpersModule,
                 FS::ToString(target) + " - a file of this name is already there; it is kept.");
}

[[noreturn]] void ThrowChanged(const FS::Path& target)
{
    ThrowLocated(kArchiveHelpersModule, FS::ToString(target) +
                                            " - changed by another program while the archive's files were given "
                                            "their names; none of them is kept.");
}

// A file already there (the player's own, or a link) is never replaced: every name is checked
// before the first file goes in. One of the very bytes the entry would place is what an earlier
// export of the archive, ended before all its files were in, placed (or, where the file system
// keeps no locks, another export placing the set at the same moment): it counts as placed, so the
// rest of the set can still come. All of it under the folder's move-in lock, and the set checked
// again at the end: the answer is true only when every name holds the file placed or counted.
void MoveIn(std::vector<SEntry>& entries, const CStaging& staging, const FS::Path& folder)
{
    const CMoveInLock moveIn(folder);
    const auto countIfSameBytes = [&](SEntry& entry, const FS::Path& target) {
        const std::optional<SFileId> there = SameBytesAt(staging.Of(entry), target);
        if (!there) {
            ThrowTaken(target);
        }
        entry.alreadyThere = true;
        entry.placedAs = *there;
    };
    for (SEntry& entry : entries) {
        if (!entry.IsFolder() && !entry.overtaken && FileIdAt(folder / entry.relative)) {
            countIfSameBytes(entry, folder / entry.relative);
        }
    }
    // Made or found, each level once; each is flushed at the end, for the names given in it.
    FS::CMadeFolders madeFolders;
    std::unordered_set<std::string> folders;
    const auto makeFolder = [&](const std::string& relative, const SEntry& entry) {
        for (std::size_t slash = 0; slash != std::string::npos && !relative.empty();) {
            slash = relative.find('/', slash + 1);
            const std::string level = relative.substr(0, slash);
            if (folders.insert(level).second) {
                madeFolders.Make(folder / level, entry.storedName);
            }
        }
    };
    for (const SEntry& entry : entries) {
        const std::size_t slash = entry.relative.rfind('/');
        makeFolder(entry.IsFolder() ? entry.relative
                                    : entry.relative.substr(0, slash == std::string::npos ? 0 : slash),
                   entry);
    }
    CPlacedFiles placed;
    for (SEntry& entry : entries) {
        if (entry.IsFolder() || entry.overtaken || entry.alreadyThere) {
            continue;
        }
        const FS::Path target = folder / entry.relative;
        if (!FS::RenameUnlessTaken(staging.Of(entry), target)) {
            countIfSameBytes(entry, target);
            continue;
        }
        entry.placedAs = FileIdAt(target).value_or(SFileId{});
        placed.Add(target, entry.placedAs);
        ReachUnpackStep(EUnpackStep::kFilePlaced, target);
    }
    for (const SEntry& entry : entries) {
        if (!entry.IsFolder() && !entry.overtaken && FileIdAt(folder / entry.relative) != entry.placedAs) {
            ThrowChanged(folder / entry.relative);
        }
    }
    FS::FlushFolder(folder);
    for (const std::string& relative : folders) {
        FS::FlushFolder(folder / relative);
    }
    placed.Keep();
    madeFolders.Keep();
}

void Extract(const FS::Path& archive, const FS::Path& destination, bool nameAfterArchive)
{
    const CZipArchive zip(FS::ToDiskPath(archive).string());
    if (!zip.IsOpen()) {
        ThrowLocated(kArchiveHelpersModule, FS::ToString(archive) + " - can't open archive" +
                                                (zip.Refusal().empty() ? "" : ": " + zip.Refusal()) + ".");
    }
    std::vector<SEntry> entries = ReadDirectory(zip, archive);
    const std::string archiveStem = FS::ToString(FS::GetStem(archive));
    // Every entry is checked before anything is written, so a refused one leaves nothing.
    for (SEntry& entry : entries) {
        CheckEntry(entry, destination);
        entry.relative = WithoutEmptyComponents(entry.name);
        if (!entry.IsFolder() && nameAfterArchive) {
            entry.relative = archiveStem + FS::ToString(FS::GetExtension(entry.name));
        }
        if (entry.relative.empty() && !entry.IsFolder()) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't extract file.");
        }
        // A clean-up would take the folder for an ended run's private one and remove it.
        if (FS::IsPrivateFolderName(entry.relative.substr(0, entry.relative.find('/')))) {
            ThrowLocated(kArchiveHelpersModule,
                         entry.storedName + " - the name is kept for the engine's private folders.");
        }
    }
    RefuseNamesThatMeet(entries, nameAfterArchive);

    FS::CMadeFolders madeFolders;
    const FS::Path folder = destination.empty() ? FS::Path(".") : FS::ToDiskPath(destination);
    madeFolders.Make(folder, FS::ToString(archive));
    // Unpacked beside the destination, so each whole file is renamed in on the same file system.
    CStaging staging(folder, entries);
    for (const SEntry& entry : entries) {
        if (entry.relative.empty()) {
            continue;
        }
        if (entry.IsFolder()) {
            staging.MakeFolder(entry, entry.relative);
            continue;
        }
        uint64_t dataStart = 0;
        if (unzGoToFilePos64(zip.Zip(), &entry.position) != UNZ_OK ||
            !zip.CurrentEntryDataStart(entry.storedSize, dataStart)) {
            ThrowLocated(kArchiveHelpersModule, entry.storedName + " - can't extract file.");
        }
        CZipEntryReader reader([&](uint64_t at, void* data,
                                   uint64_t size) { return zip.ReadAt(dataStart + at, data, size); },
                               entry.storedSize, entry.deflated, entry.size);
        staging.Stage(reader, entry);
    }
    staging.Flush();

    MoveIn(entries, staging, folder);
    madeFolders.Keep();
}

} // namespace

void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive)
{
    // The file system's own errors become the engine's, so callers see one kind of refusal.
    try {
        Extract(archive, destination, nameAfterArchive);
    } catch (const boost::filesystem::filesystem_error& error) {
        ThrowLocated(kArchiveHelpersModule,
                     FS::ToString(error.path1()) + " - can't extract file: " + error.code().message() + ".");
    }
}

} // namespace ZAV
