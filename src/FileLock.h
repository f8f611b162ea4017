#pragma once

#include "src/FileSystem.h"

// Advisory locks (flock) on the engine's own files and folders in folders that other processes
// share. The kernel tells their holders apart, whatever PID namespace each runs in, where process
// ids can't: an id that names no process here may be a live process of a sandboxed game.
namespace FS {

enum class ELock {
    kTaken,         // this open file holds it now
    kHeldElsewhere, // another open file holds it: its process is live
    kNotKept,       // the file system keeps no locks (errno set): nothing can be told by one
};

// Takes the open file's exclusive lock, at once or not at all.
ELock TryLock(int fd);
// Takes the open file's exclusive lock, waiting while another holds it.
ELock WaitForLock(int fd);
// Whether the open file is the one the path names (not something put in its place since).
bool IsFileAt(int fd, const Path& path);

} // namespace FS
