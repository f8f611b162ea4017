#pragma once

#include "Helpers/MemoryFile.h"
#include "src/FileSystem.h"

#include <SFML/System/InputStream.hpp>

namespace ZAV {

// Feeds the audio library from a whole sound file held in memory: how sounds inside attached
// packs are played. The file is read once, from disk when it is there, else from the packs.
class CAudioMemoryDataSource : public sf::InputStream {
public:
    // A file found nowhere is reported; the source then stays empty and reads nothing.
    explicit CAudioMemoryDataSource(const FS::Path& path);
    ~CAudioMemoryDataSource() override;
    CAudioMemoryDataSource(const CAudioMemoryDataSource&) = delete;
    CAudioMemoryDataSource& operator=(const CAudioMemoryDataSource&) = delete;

    sf::Int64 read(void* data, sf::Int64 size) override;
    sf::Int64 seek(sf::Int64 position) override;
    sf::Int64 tell() override { return file_.GetPosition(); }
    sf::Int64 getSize() override { return file_.GetSize(); }

private:
    FS::Path path_;
    CMemoryFile file_;
};

} // namespace ZAV
