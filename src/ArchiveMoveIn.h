#pragma once

#include "src/ArchiveHelpers.h"
#include "src/FileSystem.h"

#include <sys/types.h>

#include <optional>
#include <utility>
#include <vector>

// How an unpacking gives its whole staged files their names in the destination: one unpacking at
// a time in a folder, and what it placed taken back, should it fail, only where the name still
// holds the very file it placed.
namespace ZAV {

// A file on the disk, whatever name it has now.
struct SFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const SFileId&) const = default;
};

// The file at the path, the path itself when it is a link; none when nothing is there.
std::optional<SFileId> FileIdAt(const FS::Path& path);

// Held while an unpacking checks the names of its set, gives them, and checks the set again,
// so that two unpackings into one folder (two copies of a game exporting the same archive) never
// count each other's half-placed files: the second waits until the first has placed its whole set
// or taken it back, then finds the set whole or the name that stopped the first. The lock is the
// folder's own (flock), which the kernel keeps whatever PID namespace or path (a link) each
// unpacking reaches the folder by. On a file system that keeps no such lock it is not held: NFS
// keeps an exclusive lock only on a file open for writing, which a folder never is, and a lock
// file would be left in the player's folder; there the checks before and after the names are
// given are all that keeps two unpackings apart. Throws
// ZAVException when another unpacking holds it longer than any move-in takes.
class CMoveInLock {
public:
    explicit CMoveInLock(const FS::Path& folder);
    ~CMoveInLock();
    CMoveInLock(const CMoveInLock&) = delete;
    CMoveInLock& operator=(const CMoveInLock&) = delete;

private:
    int fd_ = -1;
};

// The files an unpacking placed, removed again unless it succeeds: each only while its name
// still holds the very file placed, never a file something else put there since.
class CPlacedFiles {
public:
    CPlacedFiles() = default;
    ~CPlacedFiles();
    CPlacedFiles(const CPlacedFiles&) = delete;
    CPlacedFiles& operator=(const CPlacedFiles&) = delete;
    void Add(const FS::Path& path, const SFileId& file) { placed_.emplace_back(path, file); }
    void Keep() { placed_.clear(); }

private:
    std::vector<std::pair<FS::Path, SFileId>> placed_;
};

// Tells the test seam (SetUnpackStepCall) that the step is reached.
void ReachUnpackStep(EUnpackStep step, const FS::Path& file);

} // namespace ZAV
