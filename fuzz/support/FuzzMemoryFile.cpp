/*
 * Keeps one memfd for the process, created on first use. Each call refills it: truncated to the
 * new size, then written from offset zero.
 */
#include "support/FuzzMemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace ZAV::Fuzz {

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::perror(what);
    std::abort();
}

int MemoryDescriptor()
{
    static const int fd = [] {
        const int made = ::memfd_create("zav-fuzz-input", MFD_CLOEXEC);
        if (made < 0) {
            Fail("memfd_create");
        }
        return made;
    }();
    return fd;
}

} // namespace

std::string MemoryFile(const uint8_t* data, size_t size)
{
    const int fd = MemoryDescriptor();
    // Truncating first drops the bytes a longer earlier input left behind.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        Fail("ftruncate");
    }
    for (size_t done = 0; done < size;) {
        const ssize_t written = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        // A write interrupted by a signal is retried. A write of zero bytes counts as failure, so
        // the loop cannot spin.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("pwrite");
        }
        done += static_cast<size_t>(written);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace ZAV::Fuzz
