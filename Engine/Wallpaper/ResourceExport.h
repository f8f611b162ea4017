#pragma once

#include "src/FileSystem.h"

namespace ZAV {

// Copies a resource (on disk or in a pack) into the user's documents folder as fileName,
// creating the folder when it is missing. A ".zip" (in any letter case) is unpacked there
// instead, entries keeping their names, and the copied archive removed. A fileName that would
// leave the documents folder, and a missing source, are reported and nothing is written; archive
// errors, an entry that would leave the folder among them, are thrown as ZAVException.
void SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName);

} // namespace ZAV
