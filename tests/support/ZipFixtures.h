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
};
std::string CraftZip(const SCraftedEntry& entry);

// `content` deflated as a ZIP entry holds it (no zlib header).
std::string RawDeflated(const std::string& content);

} // namespace ZAV::Test
