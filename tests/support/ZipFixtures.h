#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZAV::Test {

struct SZipEntry {
    std::string name; // a name ending in "/" is a folder entry
    std::string content;
};

// Writes a ZIP archive of the entries, in their order, with minizip's writer; `stored` keeps
// them uncompressed. Answers the path.
boost::filesystem::path MakeZip(const boost::filesystem::path& path, const std::vector<SZipEntry>& entries,
                                bool stored = false);

// One entry written byte by byte, for what no writer at hand makes: a method the engine does not
// unpack, or a size claimed in zip64 extra fields, as Info-ZIP writes them for an entry over 4 GiB
// (local header: both sizes; central directory: the unpacked one), here over a small stream.
struct SCraftedEntry {
    std::string name;
    std::string stored;     // the entry's bytes as the archive holds them
    uint16_t method = 8;    // deflated
    uint32_t crc = 0;       // as the directory states it
    uint64_t size = 0;      // unpacked, as the directory states it
    bool zip64Size = false; // `size` kept in the zip64 extra fields
    // With zip64Size, the directory keeps the stored size in its zip64 field too (its 32-bit field
    // the marker), as writers do that write zip64 records for small entries.
    bool zip64StoredSize = false;
};

// What lies around the crafted entries. Each forged field replaces the value the writer would put
// there; unset, it is the true one.
struct SZipLayout {
    // Where the archive's first byte lies in its file: the archive is written there, the bytes
    // before it left a hole of a sparse file. Past 4 GiB the offsets go in the zip64 fields.
    uint64_t start = 0;
    // A zip64 end record and its locator before the plain end record, which then holds the markers.
    bool zip64End = false;
    std::string comment;
    std::optional<uint64_t> locatorOffset;     // of the zip64 end record, as its locator gives it
    std::optional<uint64_t> directoryOffset;   // as the zip64 end record gives it
    std::optional<uint64_t> directorySize;     // as the zip64 end record gives it
    std::optional<uint64_t> localHeaderOffset; // of every entry, in its zip64 field
};
std::string CraftZip(const SCraftedEntry& entry, const SZipLayout& layout = {});
// The archive's bytes from layout.start on. The plain end record counts at most 0xFFFF entries,
// as writers put it that keep the count in a zip64 end record, or have none (Python's zipfile for
// exactly 65,535 entries).
std::string CraftZip(const std::vector<SCraftedEntry>& entries, const SZipLayout& layout = {});

// A zip64 end-of-directory locator giving its record's offset, as it lies before the end record.
std::string Zip64Locator(uint64_t recordOffset);

// A stored entry of the content, its CRC-32 stated right.
SCraftedEntry StoredEntry(const std::string& name, const std::string& content);

// One small entry in each zip64 layout the readers meet: stored and deflated, the directory keeping
// the unpacked size alone or both sizes in its zip64 field (the 32-bit fields the marker).
struct SZip64Layout {
    const char* name;
    SCraftedEntry entry;
};
std::vector<SZip64Layout> Zip64Layouts(const std::string& name, const std::string& content);

// Where the first entry of an archive without a comment lies: its stored bytes (the size from the
// directory, its zip64 field included), and the CRC-32 fields of its two headers.
struct SZipEntrySpan {
    std::size_t data;
    uint64_t storedSize;
    std::size_t localCrc;
    std::size_t centralCrc;
};
SZipEntrySpan FirstZipEntry(const std::string& zip);

// How a test damages the first entry of an archive: one byte of its stored data changed (all its
// bits) at a fraction of it, or the CRC-32 both its headers state changed over right bytes.
enum class EZipDamage { None, ByteAtAQuarter, ByteAtTheMiddle, ByteAtThreeQuarters, WrongCrc };
constexpr EZipDamage kZipDamages[] = {EZipDamage::None, EZipDamage::ByteAtAQuarter, EZipDamage::ByteAtTheMiddle,
                                      EZipDamage::ByteAtThreeQuarters, EZipDamage::WrongCrc};
void DamageZip(std::string& zip, EZipDamage damage);
const char* ZipDamageName(EZipDamage damage);

// Archives whose fields give a position at or near 2^64, each around one stored entry named
// `name`, and how a reader should take them: no sum of such a field may wrap onto bytes of the
// archive, or of memory.
enum class EFarFate {
    ArchiveRefused, // can't be opened
    EntryRefused,   // opens; its entry's bytes can't be found
    Read,           // the field lies where no reader looks for it: read as any ZIP tool reads it
};
struct SFarPositionArchive {
    const char* name;
    std::string bytes;
    std::string content; // of the entry
    EFarFate fate;
};
std::vector<SFarPositionArchive> FarPositionArchives(const std::string& name);

// Undamaged archives on the format's limits, the entry `last` their last: comments of 65,513,
// 65,514 and 65,535 bytes; exactly 65,535 entries with the count in the plain end record (0xFFFF,
// as Python's zipfile writes it) or in a zip64 one, and 65,536; the entry starting past 4 GiB.
struct SLimitArchive {
    const char* name;
    std::string bytes;
    uint64_t start; // where the bytes go in the file (WriteSparse)
};
std::vector<SLimitArchive> ArchivesOnTheLimits(const SCraftedEntry& last);
// Writes the bytes at `start` of a new file, the bytes before it a hole that takes no disk.
void WriteSparse(const boost::filesystem::path& path, const std::string& bytes, uint64_t start);

// `content` deflated as a ZIP entry holds it (no zlib header).
std::string RawDeflated(const std::string& content);

} // namespace ZAV::Test
