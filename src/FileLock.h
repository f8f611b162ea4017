#pragma once

#include "src/FileSystem.h"

#include <chrono>

// Advisory locks (flock) on the engine's own files in folders that other processes share. The
// kernel tells their holders apart, whatever PID namespace each runs in, where process ids can't:
// an id that names no process here may be a live process of a sandboxed game. NFS keeps such a
// lock only on a file open for writing (on any other descriptor the call fails), so a lock that
// must tell a live run from an ended one is taken on a regular file opened for reading and
// writing, never on a folder.
namespace FS {

enum class ELock {
    kTaken,         // this open file holds it now
    kHeldElsewhere, // another open file holds it: its process is live
    kNotKept,       // the file system keeps no locks here (errno set): nothing can be told by one
};

// Opens an existing regular file (never following a link) to try its lock: for reading and
// writing, which NFS needs for an exclusive lock, or for reading alone where the file may not be
// written (another user's, a read-only file system), where other file systems keep the lock all
// the same. -1 when the name holds no regular file.
int OpenLockableFile(const Path& path);
// Opens an existing folder (never following a link) to try its own lock, which NFS never keeps.
// -1 when the name holds no folder.
int OpenLockableFolder(const Path& path);
// Takes the open file's exclusive lock, at once or not at all.
ELock TryLock(int fd);
// Takes the open file's exclusive lock, waiting while another holds it.
ELock WaitForLock(int fd);
// How long the exports wait at most for a lock that others hold for a moment (a clean-up judging
// a folder, an export giving its files their names): one held far longer belongs to a process
// stopped in the middle (a debugger), and the wait would stop the game with it.
constexpr std::chrono::seconds kLongestLockWait{30};
// Takes the open file's exclusive lock, trying again while another holds it, for at most `bound`:
// kHeldElsewhere when it was held all that time.
ELock WaitForLockAtMost(int fd, std::chrono::milliseconds bound);
// Whether the open file is the one the path names (not something put in its place since).
bool IsFileAt(int fd, const Path& path);

// The call that takes the locks (flock when none is set); a test hands in one that keeps locks
// as another file system does. Returns the previous one.
using LockCall = int (*)(int fd, int operation);
LockCall SetLockCall(LockCall call);
// The clock WaitForLockAtMost reads (the steady clock when none is set); a test hands in one that
// runs as fast as it likes. Returns the previous one.
using LockClockCall = std::chrono::steady_clock::time_point (*)();
LockClockCall SetLockClockCall(LockClockCall call);

} // namespace FS
