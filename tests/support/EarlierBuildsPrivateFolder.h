#pragma once

#include "src/FileDescriptor.h"
#include "src/FileSystem.h"

#include <vector>

// The private folders of the build before the lock file, as that build made, held and cleaned
// them up, for the tests of what this build and that one do to each other's folders when two
// games share a folder.
namespace ZAV::Test {

// ".zav-<process id>-XXXXXX" made in `within` and worked in itself, its only lock the folder's
// own: opened for reading and locked through the engine's lock call (FS::SetLockCall), as that
// build did, so a test's rule for another file system holds for it too. The lock lasts as long as
// the object; the folder stays for a clean-up to judge.
class CEarlierBuildsPrivateFolder {
public:
    explicit CEarlierBuildsPrivateFolder(const FS::Path& within);
    CEarlierBuildsPrivateFolder(const CEarlierBuildsPrivateFolder&) = delete;
    CEarlierBuildsPrivateFolder& operator=(const CEarlierBuildsPrivateFolder&) = delete;
    const FS::Path& Folder() const { return path_; }

private:
    FS::Path path_;
    FS::CFileDescriptor lock_;
};

// Whether that build's clean-up, trying the folder's own lock as it did, finds it held.
bool IsFolderHeldForEarlierBuild(const FS::Path& folder);

// That build's clean-up of the private folders in `folder`: one went, with all it held, when its
// process id named no process here and its own lock could be taken. Returns the removed folders.
std::vector<FS::Path> RemovePrivateFoldersAsEarlierBuildDid(const FS::Path& folder);

} // namespace ZAV::Test
