/*
 * Serves reads and seeks over an in-memory byte vector, with the position kept within 0 to the
 * size.
 */
#include "ClipPlayer/MemoryDataSource.h"

#include "ClipPlayer/ContainerFormat.h"

#include <algorithm>
#include <cstring>

namespace clipplayer {

MemoryDataSource::MemoryDataSource(std::vector<std::uint8_t> data, std::string name)
    : data_(std::move(data)), name_(std::move(name))
{
}

std::string MemoryDataSource::getFormatName()
{
    return DetectVideoContainer(data_.data(), data_.size());
}

int MemoryDataSource::read(void* buffer, int count)
{
    const std::int64_t size = getSize();
    // The request is bounded by the bytes left: with size 100, position 90 and count 64, 10 bytes
    // are read; a negative count reads nothing.
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, size - position_);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

void MemoryDataSource::seek(std::int64_t position)
{
    // A seek outside the data lands at the nearer end.
    position_ = std::clamp<std::int64_t>(position, 0, getSize());
}

} // namespace clipplayer
