#pragma once

#include "ClipPlayer/DataSource.h"
#include "src/FileSystem.h"

#include <boost/filesystem/fstream.hpp>

#include <cstdint>

namespace ZAV {

// Streams a video file from disk for the clip player. The clip's worker threads read through it
// (one at a time), so it lives as long as the clip that took it over.
class CVideoFileDataSource : public clipplayer::DataSource {
public:
    // A file that cannot be opened is reported; the source then has size 0, reads nothing and
    // names no format.
    explicit CVideoFileDataSource(const FS::Path& path);
    ~CVideoFileDataSource() override;
    CVideoFileDataSource(const CVideoFileDataSource&) = delete;
    CVideoFileDataSource& operator=(const CVideoFileDataSource&) = delete;

    std::string getFormatName() override { return formatName_; }
    std::int64_t getSize() override { return static_cast<std::int64_t>(size_); }
    std::int64_t getPosition() override;
    int read(void* buffer, int count) override;
    void seek(std::int64_t position) override;
    // "File - " and the path; the clip's name is the path alone.
    std::string toString() override;
    std::string getName() override { return FS::ToString(path_); }

private:
    FS::Path path_;
    std::string formatName_;
    boost::filesystem::ifstream ifs_;
    std::uint64_t size_ = 0;
};

} // namespace ZAV
