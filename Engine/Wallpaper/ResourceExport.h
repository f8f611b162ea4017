#pragma once

#include "src/FileSystem.h"

namespace ZAV {

// Copies a resource (on disk or in a pack) into the user's documents folder as fileName,
// making the folders it needs as fileName spells them. A ".zip" (in any letter case) is unpacked
// there instead, into the documents folder itself whatever folder fileName names, its entries
// keeping their names (ZAV::ExtractArchive: checked whole before any is moved in; a file already
// there with an entry's very bytes counts as placed). A file of the player's is never replaced
// and a link there never followed: when fileName, or any entry of the archive, names something
// else already there, nothing is written and the answer is false with one error line naming it.
// True when everything was written; on any failure (a fileName that would leave the documents
// folder, holds a NUL byte or names a private folder's name, a missing source, a file where a
// folder must go, a damaged archive, an entry that would leave the folder, names in the archive
// that meet, a full disk) false with an error line, never an exception, and the documents folder
// as it was: every folder the export made, the documents folder included, goes again. The copy
// is made whole in a private folder inside the documents folder first, so a killed export leaves
// nothing under the name; what killed exports left (their private folders, and
// "name.tmp.<process id>" of earlier builds beside the target) goes with the next export, by the
// rule of FS::RemoveLeftoverOfEndedRun, so that a live export of a game in another PID namespace
// keeps its own.
bool SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName);

} // namespace ZAV
