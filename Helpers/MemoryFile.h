#pragma once

#include "src/FileSystem.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string_view>

namespace ZAV {

// A whole file read into memory with a read position: what the memory data sources of sound and
// video stream from. Read from disk when it is there, else from the attached packs.
class CMemoryFile {
public:
    // A file found nowhere, or empty, fails the check "data_ && size_ > 0" at the caller's place;
    // the file then holds nothing.
    CMemoryFile(const FS::Path& path, std::string_view module,
                std::source_location where = std::source_location::current());

    // Up to `count` bytes from the position on; 0 for a negative count or at the end.
    std::int64_t Read(void* buffer, std::int64_t count);
    // Clamped to the data: a position past the end stops on the last byte, which keeps a reader
    // that measures the file by seeking to its end finding the last bytes.
    std::int64_t Seek(std::int64_t position);
    std::int64_t GetPosition() const { return position_; }
    std::int64_t GetSize() const { return size_; }
    const std::uint8_t* GetData() const { return data_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

} // namespace ZAV
