/*
 * Replaces the engine's lock call with one that refuses exclusive locks on read-only descriptors,
 * and puts the previous call back on destruction.
 */
#include "support/NfsLockRule.h"

#include "src/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace ZAV::Test {

namespace {

int LockAsNfsDoes(int fd, int operation)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the lock goes straight to flock.
    if (flags >= 0 && (operation & LOCK_EX) != 0 && (flags & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return ::flock(fd, operation);
}

} // namespace

CNfsLockRule::CNfsLockRule() : previous_(FS::SetLockCall(&LockAsNfsDoes))
{
}

CNfsLockRule::~CNfsLockRule()
{
    FS::SetLockCall(previous_);
}

} // namespace ZAV::Test
