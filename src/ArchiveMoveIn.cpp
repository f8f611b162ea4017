#include "src/ArchiveMoveIn.h"

#include "Helpers/Log.h"
#include "src/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace ZAV {

namespace {

constexpr std::string_view kArchiveMoveInModule = ZAV_LOG_MODULE("src/ArchiveHelpers");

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

// A move-in renames files and compares those already there: seconds for the largest sets. One
// that holds the folder far longer belongs to a game stopped in the middle (a debugger), and this
// unpacking fails with a line of its own instead of stopping the game.
CMoveInLock::CMoveInLock(const FS::Path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0 || FS::TryLock(fd_) != FS::ELock::kHeldElsewhere) {
        return;
    }
    ReachUnpackStep(EUnpackStep::kWaitingForAnotherUnpacking, folder);
    if (FS::WaitForLockAtMost(fd_, FS::kLongestLockWait) == FS::ELock::kHeldElsewhere) {
        ::close(fd_);
        fd_ = -1;
        ThrowLocated(kArchiveMoveInModule,
                     FS::ToString(folder) +
                         " - another export into this folder has not finished giving its files their names.");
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
