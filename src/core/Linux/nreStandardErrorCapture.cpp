#include "core/Linux/nreStandardErrorCapture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// The capture under way, read by the end of the process from any thread or a signal handler: the
// descriptor standard error pointed at before, and the memory file it points at now. Whoever
// takes `saved` first (the call's own end, or the end of the process) puts standard error back.
std::atomic<int> saved{-1};
std::atomic<int> sink{-1};

void WriteAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

std::string nreCaptureStandardError(const std::function<void()>& call)
{
    std::fflush(stderr);
    const int before = ::dup(STDERR_FILENO);
    const int file = ::memfd_create("captured-standard-error", MFD_CLOEXEC);
    if (before < 0 || file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
        if (before >= 0)
            ::close(before);
        if (file >= 0)
            ::close(file);
        call();
        return {};
    }
    sink = file;
    saved = before;
    // Put back however the call ends, an exception included.
    struct SPutBack {
        ~SPutBack()
        {
            std::fflush(stderr);
            if (const int previous = saved.exchange(-1); previous >= 0) {
                ::dup2(previous, STDERR_FILENO);
                ::close(previous);
            }
            sink = -1;
        }
    };
    {
        const SPutBack putBack;
        call();
    }
    const off_t size = ::lseek(file, 0, SEEK_END);
    std::string written(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const ssize_t length = ::pread(file, written.data(), written.size(), 0);
    ::close(file);
    written.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return written;
}

void nreRestoreStandardError()
{
    const int previous = saved.exchange(-1);
    if (previous < 0)
        return;
    // What the call wrote before the end comes first, where it would have been read.
    const int file = sink.load();
    char chunk[1024];
    off_t at = 0;
    for (;;) {
        const ssize_t length = file >= 0 ? ::pread(file, chunk, sizeof chunk, at) : 0;
        if (length <= 0)
            break;
        WriteAll(previous, chunk, static_cast<std::size_t>(length));
        at += length;
    }
    ::dup2(previous, STDERR_FILENO);
}
