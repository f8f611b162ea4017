#include "src/ZipEntryReader.h"

#include <algorithm>
#include <utility>

namespace ZAV {

namespace {

// zlib counts in 32 bits: a step of either side stays within.
constexpr uint64_t kMaxStep = 1u << 30;
constexpr uint64_t kInputChunk = 64 * 1024;

} // namespace

CZipEntryReader::CZipEntryReader(StoredBytes stored, uint64_t storedSize, bool deflated, uint64_t size)
    : stored_(std::move(stored)), storedSize_(storedSize), deflated_(deflated), size_(size)
{
}

CZipEntryReader::~CZipEntryReader()
{
    if (inflating_) {
        inflateEnd(&stream_);
    }
}

int64_t CZipEntryReader::Read(uint8_t* out, uint64_t capacity)
{
    if (Longer()) {
        return 0;
    }
    // At most the bytes left of the stated size and one more, counted without a sum that could wrap.
    capacity = std::min(capacity, std::min(size_ - produced_, kMaxStep - 1) + 1);
    const int64_t read = deflated_ ? Inflate(out, capacity) : Copy(out, capacity);
    if (read > 0) {
        crc_ = crc32(crc_, out, static_cast<uInt>(read));
        produced_ += static_cast<uint64_t>(read);
    }
    return read;
}

bool CZipEntryReader::ReadWhole(uint8_t* out, uint32_t crc)
{
    while (produced_ < size_) {
        if (Read(out + produced_, size_ - produced_) <= 0) {
            return false;
        }
    }
    // An entry that unpacks to more than its size is as damaged as one that stops short.
    uint8_t beyond = 0;
    return Read(&beyond, 1) == 0 && Crc() == crc;
}

int64_t CZipEntryReader::Copy(uint8_t* out, uint64_t capacity)
{
    const uint64_t step = std::min(capacity, storedSize_ - consumed_);
    if (step > 0 && !stored_(consumed_, out, step)) {
        return -1;
    }
    consumed_ += step;
    return static_cast<int64_t>(step);
}

int64_t CZipEntryReader::Inflate(uint8_t* out, uint64_t capacity)
{
    if (!inflating_) {
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            return -1;
        }
        inflating_ = true;
    }
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(capacity);
    while (!ended_ && stream_.avail_out > 0) {
        if (stream_.avail_in == 0) {
            const uint64_t step = std::min(kInputChunk, storedSize_ - consumed_);
            if (step == 0) {
                break; // a stream cut short: the size and checksum tell it
            }
            input_.resize(step);
            if (!stored_(consumed_, input_.data(), step)) {
                return -1;
            }
            consumed_ += step;
            stream_.next_in = input_.data();
            stream_.avail_in = static_cast<uInt>(step);
        }
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            ended_ = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            return -1;
        }
    }
    return static_cast<int64_t>(capacity - stream_.avail_out);
}

} // namespace ZAV
