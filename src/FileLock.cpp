/*
 * Opens files and folders for locking and takes exclusive flock locks, mapping each outcome to
 * ELock. Every attempt goes through Lock, which calls the replaceable lockCall. WaitForLockAtMost
 * polls TryLock against the replaceable lockClock, so tests can swap both through SetLockCall and
 * SetLockClockCall.
 */
#include "src/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace FS {

namespace {

LockCall lockCall = &::flock;

std::chrono::steady_clock::time_point SteadyNow()
{
    return std::chrono::steady_clock::now();
}

LockClockCall lockClock = &SteadyNow;
constexpr auto kLockPoll = std::chrono::milliseconds(5);

ELock Lock(int fd, int how)
{
    int result = 0;
    do {
        result = lockCall(fd, how);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return ELock::kTaken;
    return errno == EWOULDBLOCK ? ELock::kHeldElsewhere : ELock::kNotKept;
}

} // namespace

int OpenLockableFile(const Path& path)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | kFlags);
    // Falls back to read-only only when writing is refused; any other open error returns -1.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenLockableFolder(const Path& path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

ELock TryLock(int fd)
{
    return Lock(fd, LOCK_EX | LOCK_NB);
}

ELock WaitForLock(int fd)
{
    return Lock(fd, LOCK_EX);
}

// Polled rather than waited for, so that a lock held for good costs the wait's bound, not the game.
ELock WaitForLockAtMost(int fd, std::chrono::milliseconds bound)
{
    // With a 30 s bound and 5 ms pauses this makes roughly 6000 tries; kTaken and kNotKept return
    // at the first try.
    const auto giveUp = lockClock() + bound;
    for (;;) {
        const ELock lock = TryLock(fd);
        if (lock != ELock::kHeldElsewhere || lockClock() > giveUp)
            return lock;
        std::this_thread::sleep_for(kLockPoll);
    }
}

bool IsFileAt(int fd, const Path& path)
{
    struct stat opened {};
    struct stat there {};
    // lstat, so a link placed at the path is compared by its own inode, not its target's.
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &there) == 0 && opened.st_dev == there.st_dev &&
           opened.st_ino == there.st_ino;
}

LockCall SetLockCall(LockCall call)
{
    const LockCall previous = lockCall;
    // A null call restores flock.
    lockCall = call ? call : &::flock;
    return previous;
}

LockClockCall SetLockClockCall(LockClockCall call)
{
    const LockClockCall previous = lockClock;
    lockClock = call ? call : &SteadyNow;
    return previous;
}

} // namespace FS
