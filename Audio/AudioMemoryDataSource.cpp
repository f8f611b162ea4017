/*
 * Adapts a CMemoryFile to the audio library's input-stream interface, passing reads and seeks
 * straight to it; the file is opened once in the constructor.
 */
#include "Audio/AudioMemoryDataSource.h"

#include "Helpers/LogModule.h"

#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kAudioMemoryDataSourceModule = ZAV_LOG_MODULE("Audio/AudioMemoryDataSource");

} // namespace

// path_ is declared before file_, so it is already built when file_ is constructed from it.
CAudioMemoryDataSource::CAudioMemoryDataSource(const FS::Path& path)
    : path_(path), file_(path_, kAudioMemoryDataSourceModule)
{
}

CAudioMemoryDataSource::~CAudioMemoryDataSource() = default;

sf::Int64 CAudioMemoryDataSource::read(void* data, sf::Int64 size)
{
    return file_.Read(data, size);
}

sf::Int64 CAudioMemoryDataSource::seek(sf::Int64 position)
{
    return file_.Seek(position);
}

} // namespace ZAV
