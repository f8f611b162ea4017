#pragma once

#include "ClipPlayer/DataSource.h"
#include "Helpers/MemoryFile.h"
#include "src/FileSystem.h"

#include <cstdint>
#include <memory>

namespace ZAV {

// Holds a whole video file in memory for the clip player: how videos inside attached packs are
// played. The file is read once, from disk when it is there, else from the packs.
class CVideoMemoryDataSource : public clipplayer::DataSource {
public:
    // A file found nowhere (or empty) fails a check; the source then reads nothing.
    explicit CVideoMemoryDataSource(const FS::Path& path);
    ~CVideoMemoryDataSource() override;
    CVideoMemoryDataSource(const CVideoMemoryDataSource&) = delete;
    CVideoMemoryDataSource& operator=(const CVideoMemoryDataSource&) = delete;

    std::string getFormatName() override { return formatName_; }
    std::int64_t getSize() override { return file_.GetSize(); }
    std::int64_t getPosition() override { return file_.GetPosition(); }
    int read(void* buffer, int count) override;
    // Clamped to the data: a position past the end stops on the last byte.
    void seek(std::int64_t position) override;
    // "File - " and the path; the clip's name is the path alone.
    std::string toString() override;
    std::string getName() override { return FS::ToString(path_); }

private:
    FS::Path path_;
    CMemoryFile file_;
    std::string formatName_;
};

// The sources a movie reads its video through.
std::unique_ptr<clipplayer::DataSource> MakeVideoMemoryDataSource(const FS::Path& path);
std::unique_ptr<clipplayer::DataSource> MakeVideoFileDataSource(const FS::Path& path);

} // namespace ZAV
