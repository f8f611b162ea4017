// Unpacking a ZIP archive into a folder, under both naming rules: entries must land only below
// the destination, whatever their names say; an archive refused (a bad name, a damaged or cut
// entry, a size or checksum that does not match) leaves the destination as it was, and no
// unpacking leaves its private folder behind. Every input is written and unpacked onto disk, so
// this target runs many times fewer inputs a second than the reading alone, the archive target.
#include "src/ArchiveHelpers.h"
#include "src/FileSystem.h"
#include "src/ZAVException.h"
#include "support/FuzzInput.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstdlib>

namespace fs = boost::filesystem;

namespace {

// Everything the unpacking wrote must be inside the destination: the scratch folder holds
// nothing else but the archive.
void CheckNothingOutside(const fs::path& scratch, const fs::path& archive, const fs::path& destination)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
        if (entry.path() != archive && entry.path() != destination) {
            std::fprintf(stderr, "unpacking wrote %s outside its destination\n", entry.path().string().c_str());
            std::abort();
        }
    }
}

bool IsEmpty(const fs::path& folder)
{
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

// The engine's private folders are made at the top of the destination, named as FS::IsPrivateFolderName
// tells; an archive's own files below that level may be named anything, ".zav-" ones included.
void CheckNoPrivateFolderLeft(const fs::path& destination)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(destination)) {
        if (FS::IsPrivateFolderName(entry.path().filename().string())) {
            std::fprintf(stderr, "unpacking left %s behind\n", entry.path().string().c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& scratch = ZAV::Fuzz::ScratchFolder();
    const fs::path archive = ZAV::Fuzz::WriteScratchFile("input.zip", data, size);
    const fs::path destination = scratch / "unpacked";
    for (const bool nameAfterArchive : {false, true}) {
        fs::remove_all(destination);
        fs::create_directories(destination);
        bool refused = false;
        try {
            ZAV::ExtractArchive(archive, destination, nameAfterArchive);
        } catch (const ZAV::ZAVException&) {
            refused = true;
        } catch (const ZAV::CZAVException&) {
            refused = true;
        }
        CheckNothingOutside(scratch, archive, destination);
        CheckNoPrivateFolderLeft(destination);
        if (refused && !IsEmpty(destination)) {
            std::fprintf(stderr, "a refused archive left files in its destination\n");
            std::abort();
        }
    }
    return 0;
}
