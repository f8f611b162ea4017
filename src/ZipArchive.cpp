#include "src/ZipArchive.h"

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

// How far back from the end minizip looks for the end record and for the zip64 locator.
constexpr uint64_t kEndSearch = 0xFFFF;
constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kLocatorSignature = "PK\x06\x07";
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kLocatorSize = 20;
constexpr uint64_t kZip64EndSize = 56;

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
    uint64_t position = 0;
    bool failed = false;
    std::vector<uint8_t> window; // the file's bytes from windowStart on
    uint64_t windowStart = 0;
};

// What minizip is opened on: the descriptor and the size it had when the archive was opened.
struct SZipFile {
    int fd;
    uint64_t size;
};

voidpf ZCALLBACK OpenStream(voidpf /*opaque*/, const void* file, int /*mode*/)
{
    auto* stream = new (std::nothrow) SZipStream;
    if (stream != nullptr) {
        stream->fd = static_cast<const SZipFile*>(file)->fd;
        stream->size = static_cast<const SZipFile*>(file)->size;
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
    const uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? zipStream->position : zipStream->size;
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
};

// The last of the signature's places in `tail`, not counting one at the file's first byte (as
// minizip does not); npos when none.
std::size_t LastSignature(const std::vector<uint8_t>& tail, uint64_t tailStart, std::string_view signature)
{
    const std::string_view bytes(reinterpret_cast<const char*>(tail.data()), tail.size());
    const std::size_t found = bytes.rfind(signature);
    return found == 0 && tailStart == 0 ? bytes.npos : found;
}

// The zip64 end record the locator at `locator` in `tail` points to, when minizip takes it:
// on the first disk of one, starting with its signature.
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
    return SZipEnd{record, LittleEndianAt(bytes + 48, 8), LittleEndianAt(bytes + 40, 8)};
}

// The records minizip will read, found as it finds them: the last zip64 locator, else the last end
// record, within the file's last kEndSearch bytes. Nothing when there are none to read.
std::optional<SZipEnd> ReadZipEnd(int fd, uint64_t fileSize)
{
    const uint64_t tailStart = fileSize - std::min(fileSize, kEndSearch);
    std::vector<uint8_t> tail(fileSize - tailStart);
    if (ReadFileAt(fd, tail.data(), tail.size(), tailStart) != static_cast<ssize_t>(tail.size())) {
        return std::nullopt;
    }
    if (const std::size_t locator = LastSignature(tail, tailStart, kLocatorSignature);
        locator != std::string_view::npos && tail.size() - locator >= kLocatorSize) {
        if (std::optional<SZipEnd> zip64 = ReadZip64End(fd, fileSize, tail.data() + locator)) {
            return zip64;
        }
    }
    const std::size_t end = LastSignature(tail, tailStart, kEndSignature);
    if (end == std::string_view::npos || tail.size() - end < kEndRecordSize) {
        return std::nullopt;
    }
    return SZipEnd{tailStart + end, LittleEndianAt(tail.data() + end + 16, 4),
                   LittleEndianAt(tail.data() + end + 12, 4)};
}

} // namespace

CZipArchive::CZipArchive(const std::string& diskPath) : fd_(::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC))
{
    struct stat file {};
    if (fd_ < 0 || ::fstat(fd_, &file) != 0) {
        return;
    }
    size_ = static_cast<uint64_t>(file.st_size);
    // minizip adds the directory's offset and size with no test that the sum does not wrap: the
    // directory must end before the records that give it, tested here first.
    const std::optional<SZipEnd> end = ReadZipEnd(fd_, size_);
    if (end && !Within(end->directoryOffset, end->directorySize, end->records)) {
        return;
    }
    SZipFile opened{fd_, size_};
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, nullptr};
    zip_ = unzOpen2_64(&opened, &functions);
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

bool CZipArchive::CurrentEntryDataStart(uint64_t storedSize, uint64_t& offset) const
{
    // Opened raw, minizip reads and checks the local header and nothing of the data.
    if (unzOpenCurrentFile2(zip_, nullptr, nullptr, 1) != UNZ_OK) {
        return false;
    }
    offset = unzGetCurrentFileZStreamPos64(zip_);
    unzCloseCurrentFile(zip_);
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
