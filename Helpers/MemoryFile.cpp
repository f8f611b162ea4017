/*
 * Loads a whole file into one buffer when constructed and serves it through a clamped read
 * position. A failed or empty load leaves size 0, and Read and Seek then give nothing.
 */
#include "Helpers/MemoryFile.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <cstring>

namespace ZAV {

CMemoryFile::CMemoryFile(const FS::Path& path, std::string_view module, std::source_location where)
{
    std::uint64_t size = 0;
    data_ = LoadFileToMemory(path, &size);
    size_ = data_ ? static_cast<std::int64_t>(size) : 0;
    if (!ReportCheck(data_ && size_ > 0, module, "data_ && size_ > 0", where)) {
        data_.reset();
        size_ = 0;
    }
}

std::int64_t CMemoryFile::Read(void* buffer, std::int64_t count)
{
    if (size_ == 0)
        return 0;
    // With size 10 and position 8, a count of 5 gives 2 bytes, and a negative count gives 0.
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, size_ - position_);
    if (n == 0)
        return 0;
    std::memcpy(buffer, data_.get() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t CMemoryFile::Seek(std::int64_t position)
{
    position_ = size_ == 0 ? 0 : std::clamp<std::int64_t>(position, 0, size_ - 1);
    return position_;
}

} // namespace ZAV
