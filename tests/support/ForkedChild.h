#pragma once

#include <boost/filesystem/path.hpp>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ZAV::Test {

// What a forked child found: its report ("" when everything it checked held), or why it could
// not run. The child touches only files, since it was forked from a process with other threads.
struct SChildOutcome {
    bool skipped = false; // the file system could not be mounted here
    std::string skippedFor;
    std::string report;
};

// Runs `body` in a forked child: its report, with " (the child ended abnormally)" added when it
// did not end by itself.
std::string RunInChild(const std::function<std::string()>& body);

// Runs `body` in a forked child with a mount namespace of its own, in which `folder` (created
// first) is a tmpfs of `bytes` bytes: another file system than the rest of the test's folders,
// and one that fills up. `body` answers "" or what went wrong.
SChildOutcome RunWithOwnFileSystem(const boost::filesystem::path& folder, std::uint64_t bytes,
                                   const std::function<std::string()>& body);

// The same with `folder` on a FAT file system of `bytes` bytes (an image file beside it, mounted
// by the FUSE driver, as a memory stick is on many desktops): a file system that keeps no modes,
// no links and no letter case. The child unmounts it before it ends.
SChildOutcome RunWithFatFileSystem(const boost::filesystem::path& folder, std::uint64_t bytes,
                                   const std::function<std::string()>& body);

// Runs `body` in a forked process of a PID namespace of its own (its first process), as a
// sandboxed game runs: the process ids of this process and of every other outside name no process
// there. Skipped where this process may not make one.
SChildOutcome RunInOwnPidNamespace(const std::function<std::string()>& body);

// Runs `body` in a forked child and kills it (SIGKILL) in the middle of its first write of a
// saved file (FS::SetSaveWriteCall) after `skippedWrites` others: half the bytes are written.
// True when it was killed there; false when `body` ended without that write.
bool KillDuringSaveWrite(const std::function<void()>& body, int skippedWrites = 0);

// The id of a process that has ended (a child forked to end at once), as a killed run leaves it
// in the names of its files.
pid_t EndedProcess();

} // namespace ZAV::Test
