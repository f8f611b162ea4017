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

// An archive on disk is read where it lies; a packed one is copied out first into the export's
// private folder (the system's temporary folder may be on another file system, or full). Its
// entries go into the documents folder itself, whatever folder the name gives the archive, which
// is not kept.
bool UnpackArchive(const FS::Path& source, const FS::Path& documents, const FS::Path& privateFolder)
{
    if (FS::Exists(source)) {
        ExtractArchive(source, documents, false);
        return true;
    }
    const FS::Path archive = privateFolder / FS::GetFileName(source);
    if (!CopyResourceFile(source, archive))
        return false;
    ExtractArchive(archive, documents, false);
    return true;
}

// The copy is made whole in the export's private folder and then given its name, only while
// nothing has it: a file of the player's is never replaced, and a killed export leaves nothing
// under the name, nor beside it.
bool CopyIn(const FS::Path& source, const FS::Path& target, const FS::Path& privateFolder, FS::CMadeFolders& made)
{
    const FS::Path staged = privateFolder / FS::GetFileName(target);
    if (!CopyResourceFile(source, staged))
        return false;
    made.Make(target.parent_path(), FS::ToString(target));
    if (!FS::RenameUnlessTaken(staged, target)) {
        ReportError(kResourceExportModule, FS::ToString(source) + " - not copied: " + FS::ToString(target) +
                                               " is already there and is kept.");
        return false;
    }
    FS::FlushFolder(target.parent_path());
    return true;
}

// Folders are made as the name spells them (another letter case is another name), and every
// folder an export made goes again when it fails, the documents folder included.
bool Export(const FS::Path& source, const std::string& name, const FS::Path& documents)
{
    const FS::Path target = documents / FS::MakePreferred(FS::ToPath(name));
    FS::CMadeFolders made;
    made.Make(documents, name);
    // What exports killed on the way left goes with the next one.
    FS::RemovePrivateFoldersOfEndedRuns(documents);
    FS::RemoveTemporaryCopiesOfEndedRuns(target);
    bool exported = false;
    {
        const FS::CPrivateTemporaryFolder privateFolder(documents);
        exported = IsArchive(target) ? UnpackArchive(source, documents, privateFolder.Folder())
                                     : CopyIn(source, target, privateFolder.Folder(), made);
    }
    if (exported)
        made.Keep();
    return exported;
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
    // A clean-up would take a folder of that name for an ended run's private one.
    if (FS::IsPrivateFolderName(name.substr(0, name.find_first_of("/\\")))) {
        ReportError(kResourceExportModule,
                    name + " - not exported: the name is kept for the engine's private folders.");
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
