#pragma once

#include "FileSystem.h"

#include <vector>

namespace FS {

// Removes from the folder (not below it) the temporary files "name.tmp.<process id>" of saves
// whose process has ended (what a run killed while it saved left) once a later save has
// overtaken them: "name" itself, readable and written after them, or a newer temporary file of
// it. Those of a live process, "name.tmp" of earlier builds, the newest of a file that has no
// later save (which a reader takes when "name" can't be read) and any other file stay. Returns
// the removed files.
std::vector<Path> RemoveUnfinishedSavesOfEndedRuns(const Path& folder);

} // namespace FS
