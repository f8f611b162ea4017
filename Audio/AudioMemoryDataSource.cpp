#include "Audio/AudioMemoryDataSource.h"

#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kModule = "..\\..\\Audio\\AudioMemoryDataSource";

} // namespace

CAudioMemoryDataSource::CAudioMemoryDataSource(const FS::Path& path) : path_(path)
{
    std::uint64_t size = 0;
    data_ = LoadFileToMemory(path_, &size);
    size_ = data_ ? static_cast<std::int64_t>(size) : 0;
    if (!ZAV_CHECK(kModule, data_ && size_ > 0)) {
        data_.reset();
        size_ = 0;
    }
}

CAudioMemoryDataSource::~CAudioMemoryDataSource() = default;

sf::Int64 CAudioMemoryDataSource::read(void* data, sf::Int64 size)
{
    if (size_ == 0)
        return 0;
    const std::int64_t count = std::clamp<std::int64_t>(size, 0, size_ - position_);
    if (count == 0)
        return 0;
    std::memcpy(data, data_.get() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

sf::Int64 CAudioMemoryDataSource::seek(sf::Int64 position)
{
    // Stops on the last byte rather than behind it; the Ogg reader, which seeks to the end to
    // measure the file, finds its last page all the same.
    position_ = size_ == 0 ? 0 : std::clamp<std::int64_t>(position, 0, size_ - 1);
    return position_;
}

} // namespace ZAV
