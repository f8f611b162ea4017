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
    // Why it could not be opened when that is no fault of its bytes ("it is not a regular file");
    // empty otherwise.
    const std::string& Refusal() const { return refusal_; }
    unzFile Zip() const { return zip_; }

    // unzGoToFirstFile and unzGoToNextFile, ending at the directory's end whatever count it gives.
    int GoToFirstEntry() const { return unzGoToFirstFile(zip_); }
    int GoToNextEntry() const;

    // Where the stored bytes of the entry minizip is positioned on begin, after its local header;
    // false when the header is missing or disagrees with the directory, or when the entry's
    // `storedSize` bytes from there do not lie within the archive.
    bool CurrentEntryDataStart(uint64_t storedSize, uint64_t& offset) const;
    // `size` bytes of the archive from `offset`; false when they can't all be read, or lie past its end.
    bool ReadAt(uint64_t offset, void* data, uint64_t size) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0; // of the file when it was opened: no read goes past it
    unzFile zip_ = nullptr;
    std::string refusal_;
    uint64_t before_ = 0;       // the bytes before the archive's first
    uint64_t directoryEnd_ = 0; // as minizip counts positions
    uint64_t entries_ = 0;      // as the end records give the count
};

} // namespace ZAV
