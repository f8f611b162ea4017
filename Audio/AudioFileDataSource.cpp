/*
 * Adapts a disk file to the audio library's input stream. The constructor opens it in binary,
 * measures its size by seeking to the end, then rewinds. Read, seek and tell all work on that one
 * stream. A file that fails to open is reported and leaves size 0, so every read returns 0.
 */
#include "Audio/AudioFileDataSource.h"

#include "Helpers/Log.h"

#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kAudioFileDataSourceModule = ZAV_LOG_MODULE("Audio/AudioFileDataSource");

} // namespace

CAudioFileDataSource::CAudioFileDataSource(const FS::Path& path) : path_(path)
{
    ifs_.open(FS::ToDiskPath(path_), std::ios::in | std::ios::binary);
    if (!ifs_.is_open()) {
        ReportError(kAudioFileDataSourceModule, FS::ToString(path_) + " - can't open file for reading.");
        return;
    }
    ifs_.seekg(0, std::ios::end);
    const std::streamoff end = ifs_.tellg();
    // A failed tellg gives -1, which becomes size 0 here.
    size_ = end > 0 ? static_cast<std::int64_t>(end) : 0;
    // Rewinds after measuring so the first read starts at byte 0.
    ifs_.seekg(0, std::ios::beg);
}

CAudioFileDataSource::~CAudioFileDataSource()
{
    if (ZAV_CHECK(kAudioFileDataSourceModule, ifs_.is_open()))
        ifs_.close();
}

sf::Int64 CAudioFileDataSource::read(void* data, sf::Int64 size)
{
    ZAV_CHECK(kAudioFileDataSourceModule, ifs_.is_open());
    // Size 0, as after a failed open, or a request of 0 or less reads nothing.
    if (size_ == 0 || size <= 0)
        return 0;
    ifs_.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    // The bytes actually read: with 100 bytes left and 4096 asked, 100.
    const sf::Int64 count = ifs_.gcount();
    // A read that reached the end leaves the stream failed; a later seek must still work.
    if (ifs_.eof())
        ifs_.clear();
    return count;
}

sf::Int64 CAudioFileDataSource::seek(sf::Int64 position)
{
    ZAV_CHECK(kAudioFileDataSourceModule, ifs_.is_open());
    // Clears any failed state first, or seekg would do nothing; a seek that fails makes tellg
    // return -1.
    ifs_.clear();
    ifs_.seekg(static_cast<std::streamoff>(position), std::ios::beg);
    return static_cast<sf::Int64>(ifs_.tellg());
}

sf::Int64 CAudioFileDataSource::tell()
{
    ZAV_CHECK(kAudioFileDataSourceModule, ifs_.is_open());
    return static_cast<sf::Int64>(ifs_.tellg());
}

} // namespace ZAV
