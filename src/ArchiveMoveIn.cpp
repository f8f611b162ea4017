#include "src/ArchiveMoveIn.h"

#include "Helpers/Log.h"
#include "src/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace ZAV {

namespace {

constexpr std::string_view kArchiveMoveInModule = ZAV_LOG_MODULE("src/ArchiveHelpers");
// A move-in renames files and compares those already there: seconds for the largest sets. One
// that holds the folder far longer belongs to a game stopped in the middle (a debugger).
constexpr auto kLongestMoveIn = std::chrono::seconds(30);
constexpr auto kMoveInPoll = std::chrono::milliseconds(5);

UnpackStepCall unpackStepCall = nullptr;

} // namespace

UnpackStepCall SetUnpackStepCall(UnpackStepCall call)
{
    const UnpackStepCall previous = unpackStepCall;
    unpackStepCall = call;
    return previous;
}

void ReachUnpackStep(EUnpackStep step, const FS::Path& file)
{
    if (unpackStepCall != nullptr) {
        unpackStepCall(step, file);
    }
}

std::optional<SFileId> FileIdAt(const FS::Path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return SFileId{info.st_dev, info.st_ino};
}

// Polled rather than waited for, so that an unpacking held up for good fails with a line of its
// own instead of stopping the game.
CMoveInLock::CMoveInLock(const FS::Path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0 || FS::TryLock(fd_) != FS::ELock::kHeldElsewhere) {
        return;
    }
    ReachUnpackStep(EUnpackStep::kWaitingForAnotherUnpacking, folder);
    const auto giveUp = std::chrono::steady_clock::now() + kLongestMoveIn;
    while (FS::TryLock(fd_) == FS::ELock::kHeldElsewhere) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::close(fd_);
            fd_ = -1;
            ThrowLocated(kArchiveMoveInModule,
                         FS::ToString(folder) +
                             " - another export into this folder has not finished giving its files their names.");
        }
        std::this_thread::sleep_for(kMoveInPoll);
    }
}

CMoveInLock::~CMoveInLock()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

CPlacedFiles::~CPlacedFiles()
{
    for (const auto& [path, file] : placed_) {
        if (FileIdAt(path) == file) {
            ::unlink(path.c_str());
            FS::ForgetCachedListing(path);
        }
    }
}

} // namespace ZAV
