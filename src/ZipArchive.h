#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <string>

namespace ZAV {

// A ZIP archive open for reading by the engine's two ZIP readers (the archive export and the pack
// loader). minizip walks the directory and checks each entry's local header; an entry's bytes are
// read here instead, as far as the sizes the directory gives (zip64 fields included): minizip
// reads only as far as the 32-bit fields say, so an entry keeping a size in its zip64 field
// would be read short or past its end, and its checksum would go untested.
class CZipArchive {
public:
    // Opens the archive at a path on disk; IsOpen tells whether it is a ZIP archive that could be opened.
    explicit CZipArchive(const std::string& diskPath);
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }
    unzFile Zip() const { return zip_; }

    // Where the stored bytes of the entry minizip is positioned on begin, after a local header
    // minizip has checked against the directory; false when the header is missing or disagrees,
    // or when the entry's `storedSize` bytes from there do not lie within the archive.
    bool CurrentEntryDataStart(uint64_t storedSize, uint64_t& offset) const;
    // `size` bytes of the archive from `offset`; false when they can't all be read, or lie past its end.
    bool ReadAt(uint64_t offset, void* data, uint64_t size) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0; // of the file when it was opened: no read goes past it
    unzFile zip_ = nullptr;
};

} // namespace ZAV
