#pragma once

#include <boost/filesystem/path.hpp>

namespace ZAV {

// Unpacks every entry of a ZIP archive on disk into `destination`, in archive order. With
// `nameAfterArchive` each file is written as the archive's stem plus the entry's extension
// (photo.zip holding sunset.jpg gives photo.jpg); otherwise entries keep their stored names,
// sub-folders included. Encrypted entries are not decrypted.
//
// Entries land only below the destination: a name with a ".." component, a leading "/" or a
// drive letter is refused, and so is a symbolic link. Files of archives made on Unix keep their
// mode (without set-id bits or writing by others). A damaged central directory is found before
// anything is written. Throws ZAVException; entries written before a failure stay.
void ExtractArchive(const boost::filesystem::path& archive, const boost::filesystem::path& destination,
                    bool nameAfterArchive);

} // namespace ZAV
