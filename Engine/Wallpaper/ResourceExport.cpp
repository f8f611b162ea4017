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

// The copy goes with the scratch folder whether its entries could be unpacked or not.
bool UnpackArchive(const FS::Path& source, const FS::Path& fileName, const FS::Path& documents)
{
    const FS::CPrivateTemporaryFolder scratch;
    const FS::Path archive = scratch.Folder() / FS::GetFileName(fileName);
    if (!CopyResourceFile(source, archive))
        return false;
    ExtractArchive(archive, documents, false);
    return true;
}

bool Export(const FS::Path& source, const std::string& name, const FS::Path& documents)
{
    const FS::Path target = documents / FS::ToPath(name);
    FS::CreateDirectories(target.parent_path());
    if (IsArchive(target))
        return UnpackArchive(source, target, documents);
    return CopyResourceFile(source, target);
}

} // namespace

bool SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName)
{
    const std::string name = FS::ToString(fileName);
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
                                               FS::ToString(documents / FS::ToPath(name)) + ": " + error.what());
        return false;
    }
}

} // namespace ZAV
