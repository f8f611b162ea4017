/*
 * Reads a whole video file into a CMemoryFile when constructed, names its container from those
 * bytes, and serves the clip player's reads and seeks from memory. The two factory functions hand
 * out either this source or the one that streams from disk.
 */
#include "Engine/Movie/VideoMemoryDataSource.h"

#include "Engine/Movie/VideoContainer.h"
#include "Engine/Movie/VideoFileDataSource.h"
#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kVideoMemoryDataSourceModule = ZAV_LOG_MODULE("Engine/Movie/VideoMemoryDataSource");

} // namespace

CVideoMemoryDataSource::CVideoMemoryDataSource(const FS::Path& path)
    : path_(path),
      file_(path_, kVideoMemoryDataSourceModule),
      formatName_(DetectVideoContainer(file_.GetData(), static_cast<std::size_t>(file_.GetSize())))
{
}

CVideoMemoryDataSource::~CVideoMemoryDataSource() = default;

int CVideoMemoryDataSource::read(void* buffer, int count)
{
    return static_cast<int>(file_.Read(buffer, count));
}

void CVideoMemoryDataSource::seek(std::int64_t position)
{
    file_.Seek(position);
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
