#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ZAV {

// The unpacked bytes of one stored or deflated ZIP entry, read in steps, with their count and
// CRC-32 computed here over every byte handed out: the engine tests each entry against its
// directory record itself, whatever the archive's layout, instead of trusting the library's close.
class CZipEntryReader {
public:
    // Reads `size` bytes of the entry's stored form, from `at` (0: its first byte); false when they
    // can't all be read.
    using StoredBytes = std::function<bool(uint64_t at, void* data, uint64_t size)>;

    // `size` is the unpacked size the directory states.
    CZipEntryReader(StoredBytes stored, uint64_t storedSize, bool deflated, uint64_t size);
    ~CZipEntryReader();
    CZipEntryReader(const CZipEntryReader&) = delete;
    CZipEntryReader& operator=(const CZipEntryReader&) = delete;

    // Up to `capacity` unpacked bytes into `out`: how many, 0 at the entry's end (its stored bytes
    // used up, or its deflate stream ended), -1 when its bytes can't be read or do not inflate.
    // Nothing is unpacked past one byte beyond the stated size: that byte tells an entry longer
    // than stated (Longer), however far its deflate stream would go on.
    int64_t Read(uint8_t* out, uint64_t capacity);
    bool Longer() const { return produced_ > size_; }
    // Reads the entry whole into `out`, which holds its stated size: true only when it unpacks to
    // exactly that many bytes of the CRC-32 `crc`.
    bool ReadWhole(uint8_t* out, uint32_t crc);

    uint64_t Produced() const { return produced_; }
    uint32_t Crc() const { return static_cast<uint32_t>(crc_); }

private:
    int64_t Copy(uint8_t* out, uint64_t capacity);
    int64_t Inflate(uint8_t* out, uint64_t capacity);

    StoredBytes stored_;
    uint64_t storedSize_;
    uint64_t consumed_ = 0; // stored bytes read so far
    bool deflated_;
    bool inflating_ = false; // the inflate stream is initialised
    bool ended_ = false;
    z_stream stream_{};
    std::vector<uint8_t> input_;
    uint64_t size_;
    uint64_t produced_ = 0;
    uLong crc_ = crc32(0, nullptr, 0);
};

} // namespace ZAV
