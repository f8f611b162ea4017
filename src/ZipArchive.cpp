#include "src/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace ZAV {

namespace {

// minizip reads a directory record a field at a time, often a byte at a time: its reads are served
// from a window of the file read ahead, one system call per window instead of one per field.
constexpr std::size_t kZipStreamWindow = 4 * 1024;

// Reads up to `size` bytes at `offset`, as many as the file has there; -1 on an error.
ssize_t ReadFileAt(int fd, void* data, std::size_t size, uint64_t offset)
{
    for (;;) {
        const ssize_t read = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (read >= 0 || errno != EINTR) {
            return read;
        }
    }
}

// minizip's file functions over the archive's descriptor, each reader with its own position, so
// ReadAt never moves minizip's.
struct SZipStream {
    int fd = -1;
    uint64_t position = 0;
    bool failed = false;
    std::vector<uint8_t> window; // the file's bytes from windowStart on
    uint64_t windowStart = 0;
};

voidpf ZCALLBACK OpenStream(voidpf /*opaque*/, const void* fd, int /*mode*/)
{
    return new (std::nothrow) SZipStream{*static_cast<const int*>(fd)};
}

uLong ZCALLBACK ReadStream(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size)
{
    auto* zipStream = static_cast<SZipStream*>(stream);
    const uint64_t at = zipStream->position;
    const bool inWindow =
        at >= zipStream->windowStart && at + size <= zipStream->windowStart + zipStream->window.size();
    uint64_t read = 0;
    if (inWindow || size < kZipStreamWindow) {
        if (!inWindow) {
            zipStream->window.resize(kZipStreamWindow);
            const ssize_t filled = ReadFileAt(zipStream->fd, zipStream->window.data(), kZipStreamWindow, at);
            zipStream->window.resize(filled > 0 ? static_cast<std::size_t>(filled) : 0);
            zipStream->windowStart = at;
            zipStream->failed = zipStream->failed || filled < 0;
        }
        const uint64_t from = at - zipStream->windowStart;
        read = std::min<uint64_t>(size, zipStream->window.size() - from);
        std::copy_n(zipStream->window.data() + from, read, static_cast<uint8_t*>(buffer));
    } else {
        // A read as large as the window goes straight to the caller's buffer.
        const ssize_t direct = ReadFileAt(zipStream->fd, buffer, size, at);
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
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = zipStream->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        struct stat file {};
        if (::fstat(zipStream->fd, &file) != 0) {
            return -1;
        }
        base = static_cast<uint64_t>(file.st_size);
    }
    zipStream->position = base + offset;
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

} // namespace

CZipArchive::CZipArchive(const std::string& diskPath) : fd_(::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC))
{
    if (fd_ < 0) {
        return;
    }
    zlib_filefunc64_def functions{OpenStream, ReadStream,  WriteStream, TellStream,
                                  SeekStream, CloseStream, StreamError, nullptr};
    zip_ = unzOpen2_64(&fd_, &functions);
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

bool CZipArchive::CurrentEntryDataStart(uint64_t& offset) const
{
    // Opened raw, minizip reads and checks the local header and nothing of the data.
    if (unzOpenCurrentFile2(zip_, nullptr, nullptr, 1) != UNZ_OK) {
        return false;
    }
    offset = unzGetCurrentFileZStreamPos64(zip_);
    unzCloseCurrentFile(zip_);
    return true;
}

bool CZipArchive::ReadAt(uint64_t offset, void* data, uint64_t size) const
{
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
