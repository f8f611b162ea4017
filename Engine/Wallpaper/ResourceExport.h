#pragma once

#include "src/FileSystem.h"

namespace ZAV {

// Copies a resource (on disk or in a pack) into the user's documents folder as fileName,
// creating the folders it needs. A ".zip" (in any letter case) is unpacked there instead, its
// entries keeping their names; the archive itself is copied to a private temporary folder only,
// so a file of its name in the documents folder stays. True when everything was written; on any
// failure (a fileName that would leave the documents folder, a missing source, a file where a
// folder must go, a damaged archive, an entry that would leave the folder) false with an error
// line, never an exception. Entries unpacked before a failing one stay.
bool SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName);

} // namespace ZAV
