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
// or writing by others) where the file system keeps modes. Every entry is unpacked into a private folder inside the destination and
// checked against the size and CRC-32 the archive states for it; only when all are whole and on
// the disk are they renamed into place. A file (or link) already at one of their names is never
// replaced: the archive is refused, unless that file holds the very bytes of the entry (what an
// earlier unpacking, ended before all its files were in, placed), which then counts as placed.
// Throws ZAVException, and nothing else, with one message of the engine's own; on any failure the
// destination is left as it was (folders the unpacking made removed again).
void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive);

} // namespace ZAV
