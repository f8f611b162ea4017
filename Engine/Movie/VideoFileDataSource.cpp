/*
 * Opens a video file on disk once, measures its size by seeking to the end, and names its
 * container from the first bytes before rewinding. The clip player then pulls data through read,
 * seek and getPosition on this one stream.
 */
#include "Engine/Movie/VideoFileDataSource.h"

#include "Engine/Movie/VideoContainer.h"
#include "Helpers/Log.h"

#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kVideoFileDataSourceModule = ZAV_LOG_MODULE("Engine/Movie/VideoFileDataSource");

} // namespace

CVideoFileDataSource::CVideoFileDataSource(const FS::Path& path) : path_(path)
{
    ifs_.open(FS::ToDiskPath(path_), std::ios::in | std::ios::binary);
    if (!ifs_.is_open()) {
        ReportError(kVideoFileDataSourceModule, "Can't open video file: " + FS::ToString(path_));
        return;
    }
    ifs_.seekg(0, std::ios::end);
    const std::streamoff end = ifs_.tellg();
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    // A file shorter than the sniff length is never checked and names no format.
    if (size_ >= kVideoSniffBytes) {
        std::uint8_t head[kVideoSniffBytes] = {};
        ifs_.seekg(0, std::ios::beg);
        ifs_.read(reinterpret_cast<char*>(head), sizeof(head));
        formatName_ = DetectVideoContainer(head, static_cast<std::size_t>(ifs_.gcount()));
    }
    // The read may have left eof or fail set; clearing them lets this rewind succeed, so the first
    // read starts at byte 0.
    ifs_.clear();
    ifs_.seekg(0, std::ios::beg);
}

CVideoFileDataSource::~CVideoFileDataSource() = default;

std::int64_t CVideoFileDataSource::getPosition()
{
    ZAV_CHECK(kVideoFileDataSourceModule, ifs_.is_open());
    const std::streamoff position = ifs_.tellg();
    // tellg answers -1 on a failed stream; that is reported as position 0.
    return position < 0 ? 0 : static_cast<std::int64_t>(position);
}

int CVideoFileDataSource::read(void* buffer, int count)
{
    ZAV_CHECK(kVideoFileDataSourceModule, ifs_.is_open());
    // A file that failed to open has size 0, so it reads nothing, as does a count of 0 or less.
    if (size_ == 0 || count <= 0)
        return 0;
    ifs_.read(static_cast<char*>(buffer), count);
    const int read = static_cast<int>(ifs_.gcount());
    // A read that reached the end leaves the stream failed; the next seek must still work.
    if (ifs_.eof())
        ifs_.clear();
    return read;
}

void CVideoFileDataSource::seek(std::int64_t position)
{
    ZAV_CHECK(kVideoFileDataSourceModule, ifs_.is_open());
    // Clearing first lets a seek succeed after an earlier failed read or seek.
    ifs_.clear();
    ifs_.seekg(static_cast<std::streamoff>(position), std::ios::beg);
}

std::string CVideoFileDataSource::toString()
{
    return "File - " + FS::ToString(path_);
}

} // namespace ZAV
