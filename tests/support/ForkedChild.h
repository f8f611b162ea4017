#pragma once

#include <boost/filesystem/path.hpp>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ZAV::Test {

// The children below run engine code, which allocates, logs and takes locks. A lock another
// thread held at the fork would stay held in the child for good, so they are forked only from a
// process whose other threads have ended: one that keeps threads fails the case instead (run it in
// its own process, ZAV_RUN_IN_OWN_PROCESS, where no case before it left any).

// What a forked child found: its report ("" when everything it checked held), or why it could
// not run.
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

// Where a child that runs beside the test is forked: in this PID namespace, or in one of its own
// as its first process (process id 1 there, as a sandboxed game often is) or as the first
// process's child (process id 2 there).
enum class EChildPlace { kHere, kFirstInOwnPidNamespace, kSecondInOwnPidNamespace };

// What a child that runs beside the test has of it: a line to say, and whether the test has
// stopped it.
class CChildLink {
public:
    explicit CChildLink(int say, int stop) : say_(say), stop_(stop) {}
    void Say(const std::string& line) const;
    bool Stopped() const;
    // Waits until the test stops the child, then ends the process at once, as a kill would: what
    // the body holds is neither removed nor closed by it, its locks go with the process.
    [[noreturn]] void EndWhenStopped() const;

private:
    int say_;
    int stop_;
};

// Runs `body` in a forked child beside the test until Stop().
class CBackgroundChild {
public:
    CBackgroundChild(EChildPlace place, const std::function<void(const CChildLink&)>& body);
    ~CBackgroundChild();
    CBackgroundChild(const CBackgroundChild&) = delete;
    CBackgroundChild& operator=(const CBackgroundChild&) = delete;
    // The next line the child says; "skipped: <why>" when it could not be placed, "" when it ended
    // without another line.
    std::string ReadLine();
    // Tells the child to stop, waits until it (and any PID namespace of its own) has ended, and
    // returns what it said meanwhile.
    std::string Stop();

private:
    pid_t child_ = -1;
    int said_ = -1;
    int stop_ = -1;
};

// Runs `body` in a forked child and kills it (SIGKILL) in the middle of its first write of a
// saved file (FS::SetSaveWriteCall) after `skippedWrites` others: half the bytes are written.
// True when it was killed there; false when `body` ended without that write.
bool KillDuringSaveWrite(const std::function<void()>& body, int skippedWrites = 0);

// The id of a process that has ended (a child forked to end at once, which runs nothing and so
// may be forked beside other threads), as a killed run leaves it in the names of its files.
pid_t EndedProcess();

} // namespace ZAV::Test
