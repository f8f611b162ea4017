#pragma once

#include <boost/filesystem/path.hpp>

namespace ZAV {

// Unpacks every entry of a ZIP archive on disk into `destination`, in archive order. With
// `nameAfterArchive` each file is written as the archive's stem plus the entry's extension
// (photo.zip holding sunset.jpg gives photo.jpg; of several of one extension the last wins);
// otherwise entries keep their stored names, sub-folders included. Encrypted entries are not
// decrypted.
//
// Entries land only below the destination: a name with a ".." component, a leading "/", a drive
// letter or a NUL byte is refused, and so is a symbolic link. Names are taken as they are spelled,
// as Linux does: entries that differ in letter case only are two files, and an entry's folder is
// made beside a folder of another case. Names that can't all be placed refuse the archive before
// anything is written, the message naming both: a folder and a file of one name, or (names kept)
// two files of one name, and a top-level name the engine keeps for its private folders
// (FS::IsPrivateFolderName). Files of archives made on Unix keep their mode (without set-id bits
// or writing by others) where the file system keeps modes. Every entry is unpacked into a private
// folder inside the destination and checked against the size and CRC-32 the archive states for
// it; only when all are whole and flushed to the disk (their own bytes, never the whole file
// system's) are they renamed into place, one unpacking at a time in a folder. A file (or link)
// already at one of their names is never replaced: the archive is refused, unless that file holds
// the very bytes of the entry (what an earlier unpacking, ended before all its files were in,
// placed), which then counts as placed. The answer is success only when every name of the set
// holds the entry's bytes as it returns. Throws ZAVException, and nothing else, with one message
// of the engine's own; on any failure the destination is left as it was (folders the unpacking
// made removed again, and each file it placed unless something else has been put at its name).
void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive);

// The steps of an unpacking's move-in (src/ArchiveMoveIn.h) a test can stop it at, to make two
// unpackings meet in a given order: waiting while another unpacking gives its files names in the
// folder (`file`: the folder), and each file given its name (`file`: that name).
enum class EUnpackStep { kWaitingForAnotherUnpacking, kFilePlaced };
using UnpackStepCall = void (*)(EUnpackStep step, const boost::filesystem::path& file);
// The call made at each step (null: none); returns the one before.
UnpackStepCall SetUnpackStepCall(UnpackStepCall call);

} // namespace ZAV
