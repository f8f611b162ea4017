#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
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
std::string CraftZip(const SCraftedEntry& entry);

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

// `content` deflated as a ZIP entry holds it (no zlib header).
std::string RawDeflated(const std::string& content);

} // namespace ZAV::Test
