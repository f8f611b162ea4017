#pragma once

#include "FileSystem.h"

#include <functional>
#include <vector>

namespace FS {

// The copies of a kept file are "name" itself and its temporary files ("name.tmp.<process id>",
// "name.tmp" of earlier builds). One rule decides which of them is good, for the reader, the
// adoption of an unfinished first save and the clean-up alike: the judge says whether the file's
// reader would take a copy (it reads whole and parses); a copy is overtaken only by a newer one
// the judge accepts, so the newest copy the reader would take is never removed.
using CopyJudge = std::function<bool(const Path& copy)>;

// The judge of the files whose readers take any bytes (the log, the console's history, the
// shader cache): a regular file that opens.
bool OpensAsRegularFile(const Path& copy);

// The copy of the file that its reader takes: "name" when the judge accepts it, else the newest
// of its temporary files the judge accepts; empty when it accepts none. The judge is asked in
// that order and no further than its first yes.
Path CopyToRead(const Path& path, const CopyJudge& accepts);

// Removes from the folder (not below it) the temporary files "name.tmp.<process id>" of saves
// whose process has ended (what a run killed while it saved left) once a newer copy of "name"
// that the judge accepts is there. Those of a live process, "name.tmp" of earlier builds and any
// other file stay. Returns the removed files.
std::vector<Path> RemoveUnfinishedSavesOfEndedRuns(const Path& folder, const CopyJudge& accepts);

} // namespace FS
