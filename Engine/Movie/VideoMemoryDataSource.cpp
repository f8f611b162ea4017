#include "Engine/Movie/VideoMemoryDataSource.h"

#include "Engine/Movie/VideoContainer.h"
#include "Engine/Movie/VideoFileDataSource.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kModule = "..\\..\\Engine\\Movie\\VideoMemoryDataSource";

} // namespace

CVideoMemoryDataSource::CVideoMemoryDataSource(const FS::Path& path) : path_(path)
{
    std::uint64_t size = 0;
    data_ = LoadFileToMemory(path_, &size);
    size_ = data_ ? static_cast<std::int64_t>(size) : 0;
    if (!ZAV_CHECK(kModule, data_ && size_ > 0)) {
        data_.reset();
        size_ = 0;
    }
    formatName_ = DetectVideoContainer(data_.get(), static_cast<std::size_t>(size_));
}

CVideoMemoryDataSource::~CVideoMemoryDataSource() = default;

int CVideoMemoryDataSource::read(void* buffer, int count)
{
    if (size_ == 0 || count < 0)
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, size_ - position_);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, data_.get() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

void CVideoMemoryDataSource::seek(std::int64_t position)
{
    position_ = size_ == 0 ? 0 : std::clamp<std::int64_t>(position, 0, size_ - 1);
}

std::string CVideoMemoryDataSource::toString()
{
    return "File - " + FS::ToString(path_);
}

std::unique_ptr<clipplayer::DataSource> MakeVideoMemoryDataSource(const FS::Path& path)
{
    return std::make_unique<CVideoMemoryDataSource>(path);
}

std::unique_ptr<clipplayer::DataSource> MakeVideoFileDataSource(const FS::Path& path)
{
    return std::make_unique<CVideoFileDataSource>(path);
}

} // namespace ZAV
