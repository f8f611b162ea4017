#include "Engine/Wallpaper/ResourceExport.h"

#include "Engine/Wallpaper/WallpaperServices.h"
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"
#include "Strings/StringUtils.h"
#include "src/ArchiveHelpers.h"

namespace ZAV {

namespace {

constexpr const char* kResourceExportModule = ZAV_LOG_MODULE("Engine/Wallpaper/ResourceExport");
constexpr const char* kArchiveExtension = ".zip";

bool IsArchive(const FS::Path& path)
{
    return ToLowerCopy(FS::ToString(FS::GetExtension(path))) == kArchiveExtension;
}

// The copied archive goes whether its entries could be unpacked or not: the player asked for
// its contents, not for the archive.
void UnpackAndRemove(const FS::Path& archive, const FS::Path& documents)
{
    try {
        ExtractArchive(archive, documents, false);
    } catch (...) {
        FS::RemoveFile(archive);
        throw;
    }
    FS::RemoveFile(archive);
}

} // namespace

void SaveResourceIntoDocumetsFolder(const FS::Path& source, const FS::Path& fileName)
{
    const std::string name = FS::ToString(fileName);
    if (!FS::StaysBelowFolder(name)) {
        ReportError(kResourceExportModule, name + " - the exported file would leave the documents folder.");
        return;
    }
    const FS::Path documents = GetDocumentsFolder();
    if (documents.empty()) {
        ReportError(kResourceExportModule, name + " - not exported: there is no documents folder.");
        return;
    }
    const FS::Path target = documents / FS::ToPath(name);
    FS::CreateDirectories(target.parent_path());
    if (!CopyResourceFile(source, target))
        return;
    if (IsArchive(target))
        UnpackAndRemove(target, documents);
}

} // namespace ZAV
