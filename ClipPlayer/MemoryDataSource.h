#pragma once

#include "ClipPlayer/DataSource.h"

#include <vector>

namespace clipplayer {

// A whole file held in memory, its format named as every source names it.
class MemoryDataSource : public DataSource {
public:
    MemoryDataSource(std::vector<std::uint8_t> data, std::string name);

    std::string getFormatName() override;
    std::int64_t getSize() override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t getPosition() override { return position_; }
    int read(void* buffer, int count) override;
    void seek(std::int64_t position) override;
    std::string toString() override { return name_; }

private:
    std::vector<std::uint8_t> data_;
    std::string name_;
    std::int64_t position_ = 0;
};

} // namespace clipplayer
