// Many files the engine wrote, flushed to the disk together: their own bytes only, never the
// whole file system's, which would make the game wait for every other program's unwritten data.
#include "src/FileSystem.h"

#include "Helpers/Log.h"
#include "src/FileDescriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace FS {

namespace {

constexpr std::string_view kFileSystemFlushModule = ZAV_LOG_MODULE("src/FileSystem");
// Flushes that wait on the disk at the same moment are served together (one journal commit and
// one cache flush for many files); one after another, each costs a round trip to the disk.
constexpr std::size_t kFlushesAtOnce = 16;

// The files are shared out as they come; the first failure in their order is kept.
class CFlushes {
public:
    explicit CFlushes(const std::vector<Path>& files) : files_(files) {}

    void FlushSome()
    {
        for (std::size_t index = next_++; index < files_.size(); index = next_++) {
            const CFileDescriptor file(::open(files_[index].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (file.Get() >= 0 && ::fdatasync(file.Get()) == 0)
                continue;
            const int error = errno;
            const std::lock_guard guard(failedMutex_);
            if (index < failedIndex_) {
                failedIndex_ = index;
                failedError_ = error;
            }
        }
    }

    void ThrowIfFailed() const
    {
        if (failedIndex_ < files_.size()) {
            ZAV::ThrowLocated(kFileSystemFlushModule,
                              ToString(files_[failedIndex_]) +
                                  " - not written to the disk: " + std::strerror(failedError_) + ".");
        }
    }

private:
    const std::vector<Path>& files_;
    std::atomic<std::size_t> next_{0};
    std::mutex failedMutex_;
    std::size_t failedIndex_ = SIZE_MAX;
    int failedError_ = 0;
};

} // namespace

void FlushFiles(const std::vector<Path>& files)
{
    CFlushes flushes(files);
    std::vector<std::thread> helpers;
    for (std::size_t more = std::min(files.size(), kFlushesAtOnce); more > 1; --more) {
        try {
            helpers.emplace_back([&flushes] { flushes.FlushSome(); });
        } catch (const std::system_error&) {
            break; // no thread to be had: fewer flushes at once
        }
    }
    flushes.FlushSome();
    for (std::thread& helper : helpers)
        helper.join();
    flushes.ThrowIfFailed();
}

} // namespace FS
