#pragma once

#include <ogg/ogg.h>

#include <cstdint>

namespace clipplayer {

class DataSource;

// Walks the pages of an Ogg file from any byte offset, telling where each page starts. Damaged
// bytes between pages are skipped (each page carries a checksum); the walk ends with the data.
class OggPageReader {
public:
    explicit OggPageReader(DataSource& source);
    ~OggPageReader();
    OggPageReader(const OggPageReader&) = delete;
    OggPageReader& operator=(const OggPageReader&) = delete;

    void seek(std::int64_t offset);
    // The next whole page and the offset of its first byte; false at the end of the data. The
    // page stays valid until the next call.
    bool nextPage(ogg_page& page, std::int64_t& offset);

private:
    DataSource& source_;
    ogg_sync_state sync_;
    // Offset in the file of the first byte that the sync state has not handed out yet.
    std::int64_t offset_ = 0;
};

} // namespace clipplayer
