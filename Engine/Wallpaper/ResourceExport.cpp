#include "Engine/Wallpaper/ResourceExport.h"

#include "Engine/Wallpaper/WallpaperServices.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/ArchiveHelpers.h"

#include <exception>

namespace ZAV {

namespace {

constexpr const char* kResourceExportModule = ZAV_LOG_MODULE("Engine/Wallpaper/ResourceExport");
constexpr const char* kArchiveExtension = ".zip";

bool IsArchive(const FS::Path& path)
{
    return ToLowerCopy(FS::ToString(FS::GetExtension(path))) == kArchiveExtension;
}

// An archive on disk is read where it lies; a packed one is copied out first into a private
// folder inside the documents folder (the system's temporary folder may be on another file
// system, or full), which goes whether its entries could be unpacked or not.
bool UnpackArchive(const FS::Path& source, const FS::Path& documents)
{
    if (FS::Exists(source)) {
        ExtractArchive(source, documents, false);
        return true;
    }
    const FS::CPrivateTemporaryFolder scratch(documents);
    const FS::Path archive = scratch.Folder() / FS::GetFileName(source);
    if (!CopyResourceFile(source, archive))
        return false;
    ExtractArchive(archive, documents, false);
    return true;
}

// A file of the player's is never replaced: a plain export takes only a free name.
bool Export(const FS::Path& source, const std::string& name, const FS::Path& documents)
{
    const FS::Path target = documents / FS::ToPath(name);
    FS::CreateDirectories(target.parent_path());
    if (IsArchive(target))
        return UnpackArchive(source, documents);
    return CopyResourceFile(source, target, FS::EPlacement::kOnlyIfFree);
}

} // namespace

bool SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName)
{
    const std::string name = FS::ToString(fileName);
    // The file system would take the name only up to the NUL: another file than the one named.
    if (name.find('\0') != std::string::npos) {
        ReportError(kResourceExportModule,
                    EscapeControlBytes(name) + " - not exported: the name holds a NUL byte.");
        return false;
    }
    if (!FS::StaysBelowFolder(name)) {
        ReportError(kResourceExportModule, name + " - the exported file would leave the documents folder.");
        return false;
    }
    const FS::Path documents = GetDocumentsFolder();
    if (documents.empty()) {
        ReportError(kResourceExportModule, name + " - not exported: there is no documents folder.");
        return false;
    }
    // A script asked for a file for the player; whatever stops it, the game goes on.
    try {
        return Export(source, name, documents);
    } catch (const std::exception& error) {
        ReportError(kResourceExportModule, FS::ToString(source) + " - not exported to " +
                                               FS::ToString(documents / FS::ToPath(name)) + ": " +
                                               WithoutSourceLocations(error.what()));
        return false;
    }
}

} // namespace ZAV
