#include "ClipPlayer/OggPageReader.h"

#include "ClipPlayer/DataSource.h"

#include <cstring>

namespace clipplayer {

namespace {

// A clip is read whole once per pass: at 8 KiB a read, a 20-second clip of 56 MB took 7,000
// system calls.
constexpr int kReadChunk = 64 * 1024;

} // namespace

OggPageReader::OggPageReader(DataSource& source) : source_(source)
{
    ogg_sync_init(&sync_);
}

OggPageReader::~OggPageReader()
{
    ogg_sync_clear(&sync_);
}

void OggPageReader::seek(std::int64_t offset)
{
    ogg_sync_reset(&sync_);
    source_.seek(offset);
    offset_ = offset;
}

bool OggPageReader::nextPage(ogg_page& page, std::int64_t& offset)
{
    for (;;) {
        const long result = ogg_sync_pageseek(&sync_, &page);
        if (result > 0) {
            offset = offset_;
            offset_ += result;
            return true;
        }
        if (result < 0) {
            offset_ -= result; // bytes skipped to the next capture pattern
            continue;
        }
        char* buffer = ogg_sync_buffer(&sync_, kReadChunk);
        if (!buffer)
            return false;
        const int read = source_.read(buffer, kReadChunk);
        if (read <= 0 || ogg_sync_wrote(&sync_, read) != 0)
            return false;
    }
}

} // namespace clipplayer
