#pragma once

#include "src/FileSystem.h"

#include <SFML/System/InputStream.hpp>

#include <boost/filesystem/fstream.hpp>

#include <cstdint>

namespace ZAV {

// Feeds the audio library from a sound file that lies on disk. The library's streaming thread
// reads through it while the track plays, so it lives until the music object over it is gone.
class CAudioFileDataSource : public sf::InputStream {
public:
    // A file that cannot be opened is reported; the source then has size 0 and reads nothing.
    explicit CAudioFileDataSource(const FS::Path& path);
    ~CAudioFileDataSource() override;
    CAudioFileDataSource(const CAudioFileDataSource&) = delete;
    CAudioFileDataSource& operator=(const CAudioFileDataSource&) = delete;

    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override;
    sf::Int64 getSize() override { return size_; }

private:
    FS::Path path_;
    boost::filesystem::ifstream ifs_;
    std::int64_t size_ = 0;
};

} // namespace ZAV
