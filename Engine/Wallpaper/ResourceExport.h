#pragma once

#include "src/FileSystem.h"

namespace ZAV {

// Copies a resource (on disk or in a pack) into the user's documents folder as fileName,
// creating the folders it needs. A ".zip" (in any letter case) is unpacked there instead, its
// entries keeping their names (ZAV::ExtractArchive: checked whole before any is moved in). A file
// of the player's is never replaced and a link there never followed: when fileName, or any entry
// of the archive, names something already there, nothing is written and the answer is false with
// one error line naming it. True when everything was written; on any failure (a fileName that
// would leave the documents folder or holds a NUL byte, a missing source, a file where a folder
// must go, a damaged archive, an entry that would leave the folder, a full disk) false with an
// error line, never an exception, and the documents folder as it was.
bool SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName);

} // namespace ZAV
