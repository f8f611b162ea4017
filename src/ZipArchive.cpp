#include "src/ZipArchive.h"

#include "src/ZipEntryInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace ZAV {

namespace {

// minizip reads a directory record a field at a time, often a byte at a time: its reads are served
// from a window of the file read ahead, one system call per window instead of one per field.
constexpr std::size_t kZipStreamWindow = 4 * 1024;

// How far back from the end minizip looks for the end record and for the zip64 locator: 22 bytes
// short of the end record with the longest comment the format allows, which is looked for here.
constexpr uint64_t kMinizipSearch = 0xFFFF;
constexpr uint64_t kEndSearch = 0xFFFF + 22;
constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kLocatorSignature = "PK\x06\x07";
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kLocatorSize = 20;
constexpr uint64_t kZip64EndSize = 56;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kCentralHeaderSize = 46;
constexpr unsigned kDataDescriptorFlag = 8;
// minizip takes an entry count of 0xFFFF for "more than fit", and reads on past the directory.
constexpr uint64_t kCountMarker = 0xFFFF;

// Reads up to `size` bytes at `offset`, as many as the file has there; -1 on an error. The offset
// lies within the file, so it fits off_t.
ssize_t ReadFileAt(int fd, void* data, std::size_t size, uint64_t offset)
{
    for (;;) {
        const ssize_t read = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (read >= 0 || errno != EINTR) {
            return read;
        }
    }
}

uint64_t LittleEndianAt(const uint8_t* bytes, std::size_t count)
{
    uint64_t value = 0;
    for (std::size_t i = count; i > 0; --i) {
        value = value << 8 | bytes[i - 1];
    }
    return value;
}

// Whether `size` bytes from `offset` lie within a file of `fileSize` bytes, tested without a sum
// that could wrap.
bool Within(uint64_t offset, uint64_t size, uint64_t fileSize)
{
    return offset <= fileSize && size <= fileSize - offset;
}

// minizip's file functions over the archive's descriptor, each reader with its own position, so
// ReadAt never moves minizip's. Every position lies within the file: a seek past its end fails, so
// no field minizip takes from the archive moves a read outside it.
struct SZipStream {
    int fd = -1;
    uint64_t size = 0;
    uint64_t end = 0; // where minizip is told the file ends: the end record's last byte
    uint64_t position = 0;
    bool failed = false;
    std::vector<uint8_t> window; // the file's bytes from windowStart on
    uint64_t windowStart = 0;
};

// What minizip is opened on: the descriptor, the size it had when the archive was opened, and the
// end of its end record. minizip looks for that record only in the last 64 KiB less 22 bytes, so
// an archive comment of 65,514 bytes or more would hide it: it is found here, and minizip's search
// starts from its end, which also keeps a locator written into the comment out of minizip's sight.
struct SZipFile {
    int fd;
    uint64_t size;
    uint64_t end;
};

voidpf ZCALLBACK OpenStream(voidpf /*opaque*/, const void* file, int /*mode*/)
{
    auto* stream = new (std::nothrow) SZipStream;
    if (stream != nullptr) {
        stream->fd = static_cast<const SZipFile*>(file)->fd;
        stream->size = static_cast<const SZipFile*>(file)->size;
        stream->end = static_cast<const SZipFile*>(file)->end;
    }
    return stream;
}

uLong ZCALLBACK ReadStream(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size)
{
    auto* zipStream = static_cast<SZipStream*>(stream);
    const uint64_t at = zipStream->position;
    const uint64_t wanted = std::min<uint64_t>(size, zipStream->size - at);
    const bool inWindow = at >= zipStream->windowStart &&
                          at - zipStream->windowStart <= zipStream->window.size() &&
                          wanted <= zipStream->window.size() - (at - zipStream->windowStart);
    uint64_t read = 0;
    if (inWindow || wanted < kZipStreamWindow) {
        if (!inWindow) {
            zipStream->window.resize(kZipStreamWindow);
            const ssize_t filled = ReadFileAt(zipStream->fd, zipStream->window.data(), kZipStreamWindow, at);
            zipStream->window.resize(filled > 0 ? static_cast<std::size_t>(filled) : 0);
            zipStream->windowStart = at;
            zipStream->failed = zipStream->failed || filled < 0;
        }
        const uint64_t from = at - zipStream->windowStart;
        read = std::min<uint64_t>(wanted, zipStream->window.size() - from);
        std::copy_n(zipStream->window.data() + from, read, static_cast<uint8_t*>(buffer));
    } else {
        // A read as large as the window goes straight to the caller's buffer.
        const ssize_t direct = ReadFileAt(zipStream->fd, buffer, wanted, at);
        zipStream->failed = zipStream->failed || direct < 0;
        read = direct > 0 ? static_cast<uint64_t>(direct) : 0;
    }
    zipStream->position += read;
    return static_cast<uLong>(read);
}

uLong ZCALLBACK WriteStream(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buffer*/, uLong /*size*/)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<SZipStream*>(stream)->position;
}

long ZCALLBACK SeekStream(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* zipStream = static_cast<SZipStream*>(stream);
    if (origin == ZLIB_FILEFUNC_SEEK_SET) {
        if (offset > zipStream->size) {
            return -1;
        }
        zipStream->position = offset;
        return 0;
    }
    // A relative seek is signed, as for lseek: minizip steps back over an extra field it has read
    // by the step's two's complement.
    const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? zipStream->position : zipStream->end;
    const auto step = static_cast<int64_t>(offset);
    const uint64_t distance = step < 0 ? 0 - offset : offset;
    if (step < 0 ? distance > base : !Within(base, distance, zipStream->size)) {
        return -1;
    }
    zipStream->position = step < 0 ? base - distance : base + distance;
    return 0;
}

int ZCALLBACK CloseStream(voidpf /*opaque*/, voidpf stream)
{
    delete static_cast<SZipStream*>(stream);
    return 0;
}

int ZCALLBACK StreamError(voidpf /*opaque*/, voidpf stream)
{
    return static_cast<SZipStream*>(stream)->failed ? 1 : 0;
}

// Where the central directory lies, as the records at the archive's end give it.
struct SZipEnd {
    uint64_t records = 0; // where those records start: the zip64 end record, or the end record
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
    uint64_t entries = 0;
    uint64_t endRecordEnd = 0;
};

// The last of the signature's places in `bytes`, read from `start` on, not counting one at the
// file's first byte (as minizip does not); npos when none.
std::size_t LastSignature(const std::vector<uint8_t>& bytes, uint64_t start, std::string_view signature)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t found = text.rfind(signature);
    return found == 0 && start == 0 ? text.npos : found;
}

// The file's bytes from `start` to `end`, all of them or none.
std::optional<std::vector<uint8_t>> ReadSpan(int fd, uint64_t start, uint64_t end)
{
    std::vector<uint8_t> bytes(end - start);
    if (ReadFileAt(fd, bytes.data(), bytes.size(), start) != static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

// The zip64 end record the locator points to, when minizip takes it: on the first disk of one,
// starting with its signature.
std::optional<SZipEnd> ReadZip64End(int fd, uint64_t fileSize, const uint8_t* locator)
{
    const uint64_t record = LittleEndianAt(locator + 8, 8);
    uint8_t bytes[kZip64EndSize];
    if (LittleEndianAt(locator + 4, 4) != 0 || LittleEndianAt(locator + 16, 4) != 1 ||
        !Within(record, kZip64EndSize, fileSize) ||
        ReadFileAt(fd, bytes, sizeof bytes, record) != static_cast<ssize_t>(sizeof bytes) ||
        LittleEndianAt(bytes, 4) != kZip64EndSignature) {
        return std::nullopt;
    }
    return SZipEnd{record, LittleEndianAt(bytes + 48, 8), LittleEndianAt(bytes + 40, 8),
                   LittleEndianAt(bytes + 32, 8)};
}

// The records minizip will read: the last end record in the file's last kEndSearch bytes, then, as
// minizip looks from that record's end, the last zip64 locator within its search, else the end
// record itself. Nothing when there are none to read.
std::optional<SZipEnd> ReadZipEnd(int fd, uint64_t fileSize)
{
    const uint64_t tailStart = fileSize - std::min(fileSize, kEndSearch);
    const std::optional<std::vector<uint8_t>> tail = ReadSpan(fd, tailStart, fileSize);
    const std::size_t end = tail ? LastSignature(*tail, tailStart, kEndSignature) : std::string_view::npos;
    if (end == std::string_view::npos || tail->size() - end < kEndRecordSize) {
        return std::nullopt;
    }
    const uint8_t* record = tail->data() + end;
    const uint64_t recordEnd = tailStart + end + kEndRecordSize;
    const uint64_t searchStart = recordEnd - std::min(recordEnd, kMinizipSearch);
    const std::optional<std::vector<uint8_t>> searched = ReadSpan(fd, searchStart, recordEnd);
    if (!searched) {
        return std::nullopt;
    }
    if (const std::size_t locator = LastSignature(*searched, searchStart, kLocatorSignature);
        locator != std::string_view::npos && searched->size() - locator >= kLocatorSize) {
        if (std::optional<SZipEnd> zip64 = ReadZip64End(fd, fileSize, searched->data() + locator)) {
            zip64->endRecordEnd = recordEnd;
            return zip64;
        }
    }
    return SZipEnd{tailStart + end, LittleEndianAt(record + 16, 4), LittleEndianAt(record + 12, 4),
                   LittleEndianAt(record + 10, 2), recordEnd};
}

// The offset of the entry's local header that the central directory record `record` gives: its
// 32-bit field, or, where that holds the marker, its zip64 field, after the sizes kept there.
std::optional<uint64_t> LocalHeaderOffset(const std::vector<uint8_t>& record)
{
    const uint64_t offset = LittleEndianAt(record.data() + 42, 4);
    if (offset != kZip64Marker) {
        return offset;
    }
    const std::size_t nameLength = LittleEndianAt(record.data() + 28, 2);
    const std::size_t extraLength = LittleEndianAt(record.data() + 30, 2);
    const uint8_t* extra = record.data() + kCentralHeaderSize + nameLength;
    for (std::size_t at = 0; extraLength - at >= 4;) {
        const auto id = static_cast<unsigned>(LittleEndianAt(extra + at, 2));
        const std::size_t size = LittleEndianAt(extra + at + 2, 2);
        const uint8_t* data = extra + at + 4;
        if (size > extraLength - at - 4) {
            return std::nullopt;
        }
        at += 4 + size;
        if (id != kZip64ExtraId) {
            continue;
        }
        std::size_t skipped = 0;
        for (const std::size_t sizeField : {24, 20}) {
            skipped += LittleEndianAt(record.data() + sizeField, 4) == kZip64Marker ? 8 : 0;
        }
        if (size < skipped + 8) {
            return std::nullopt;
        }
        return LittleEndianAt(data + skipped, 8);
    }
    return std::nullopt;
}

} // namespace

CZipArchive::CZipArchive(const std::string& diskPath)
    : fd_(::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
{
    // A FIFO or a device would hold open() until a writer came: it is opened without waiting and
    // refused, and only a regular file is read, with blocking reads again.
    struct stat file {};
    if (fd_ < 0 || ::fstat(fd_, &file) != 0) {
        return;
    }
    if (!S_ISREG(file.st_mode)) {
        refusal_ = "it is not a regular file";
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return;
    }
    size_ = static_cast<uint64_t>(file.st_size);
    // minizip adds the directory's offset and size with no test that the sum does not wrap: the
    // directory must end before the records that give it, tested here first.
    const std::optional<SZipEnd> end = ReadZipEnd(fd_, size_);
    if (!end || !Within(end->directoryOffset, end->directorySize, end->records)) {
        return;
    }
    SZipFile opened{fd_, size_, end->endRecordEnd};
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, nullptr};
    zip_ = unzOpen2_64(&opened, &functions);
    unz_global_info64 global{};
    if (zip_ != nullptr && (unzGetGlobalInfo64(zip_, &global) != UNZ_OK || global.number_entry != end->entries)) {
        unzClose(zip_);
        zip_ = nullptr;
        return;
    }
    // minizip's directory positions leave out what comes before the archive (a self-extractor's
    // program); the file's own are those plus it.
    before_ = end->records - (end->directoryOffset + end->directorySize);
    directoryEnd_ = end->directoryOffset + end->directorySize;
    entries_ = end->entries;
}

CZipArchive::~CZipArchive()
{
    if (zip_ != nullptr) {
        unzClose(zip_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int CZipArchive::GoToNextEntry() const
{
    // minizip reads on past the directory's last record when the count is its marker 0xFFFF, as
    // for exactly 65,535 entries, and then calls the next bytes a damaged record: the directory
    // ends where the end records say.
    unz64_file_pos here{};
    unz_file_info64 info{};
    if (entries_ == kCountMarker && unzGetFilePos64(zip_, &here) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        here.pos_in_zip_directory + kCentralHeaderSize + info.size_filename + info.size_file_extra +
                info.size_file_comment ==
            directoryEnd_) {
        return UNZ_END_OF_LIST_OF_FILE;
    }
    return unzGoToNextFile(zip_);
}

bool CZipArchive::CurrentEntryDataStart(uint64_t storedSize, uint64_t& offset) const
{
    // The local header is read here, not by minizip, which never takes its offset from a zip64
    // field: an entry starting past 4 GiB would be looked for at 4 GiB. It is checked against the
    // directory record as minizip checks it.
    unz64_file_pos here{};
    if (unzGetFilePos64(zip_, &here) != UNZ_OK ||
        !Within(here.pos_in_zip_directory, kCentralHeaderSize, size_ - before_)) {
        return false;
    }
    const uint64_t recordAt = before_ + here.pos_in_zip_directory;
    std::vector<uint8_t> record(kCentralHeaderSize);
    if (!ReadAt(recordAt, record.data(), record.size()) ||
        LittleEndianAt(record.data(), 4) != kCentralHeaderSignature) {
        return false;
    }
    record.resize(kCentralHeaderSize + LittleEndianAt(record.data() + 28, 2) +
                  LittleEndianAt(record.data() + 30, 2));
    if (!ReadAt(recordAt, record.data(), record.size())) {
        return false;
    }
    const std::optional<uint64_t> localOffset = LocalHeaderOffset(record);
    uint8_t local[kLocalHeaderSize];
    if (!localOffset || !Within(*localOffset, kLocalHeaderSize, size_ - before_) ||
        !ReadAt(before_ + *localOffset, local, sizeof local)) {
        return false;
    }
    const auto field = [](const uint8_t* bytes, std::size_t at, std::size_t count) {
        return LittleEndianAt(bytes + at, count);
    };
    const bool sizesFollow = (field(local, 6, 2) & kDataDescriptorFlag) != 0;
    const auto sameSize = [&](std::size_t localAt, std::size_t centralAt) {
        return sizesFollow || field(local, localAt, 4) == kZip64Marker ||
               field(local, localAt, 4) == field(record.data(), centralAt, 4);
    };
    if (field(local, 0, 4) != kLocalHeaderSignature || field(local, 8, 2) != field(record.data(), 10, 2) ||
        (!sizesFollow && field(local, 14, 4) != field(record.data(), 16, 4)) || !sameSize(18, 20) ||
        !sameSize(22, 24) || field(local, 26, 2) != field(record.data(), 28, 2)) {
        return false;
    }
    offset = before_ + *localOffset + kLocalHeaderSize + field(local, 26, 2) + field(local, 28, 2);
    return Within(offset, storedSize, size_);
}

bool CZipArchive::ReadAt(uint64_t offset, void* data, uint64_t size) const
{
    if (!Within(offset, size, size_)) {
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint64_t done = 0; done < size;) {
        const ssize_t read = ReadFileAt(fd_, bytes + done, size - done, offset + done);
        if (read <= 0) {
            return false;
        }
        done += static_cast<uint64_t>(read);
    }
    return true;
}

} // namespace ZAV
