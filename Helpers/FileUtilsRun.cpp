#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"
#include "src/ProgramStart.h"

#include <boost/filesystem/operations.hpp>

#include <string_view>

namespace {

constexpr std::string_view kFileUtilsRunModule = ZAV_LOG_MODULE("Helpers/FileUtilities");
constexpr auto kCopiedProgramPermissions = boost::filesystem::owner_all;

// Packed files are copied out first: an archive to a ".zip" of its stem, run as a disk archive;
// a program to a temporary name.
bool RunFromPack(const FS::Path& path, const std::string& arguments)
{
    const FS::CPrivateTemporaryFolder scratch;
    if (FS::IsArchiveToRun(path)) {
        const FS::Path copy = scratch.Folder() / (FS::ToString(FS::GetStem(path)) + ".zip");
        ZAV::CopyResourceFile(path, copy);
        return FS::RunFile(copy, arguments);
    }
    const FS::Path copy = scratch.Folder() / FS::MakeTemporaryName();
    ZAV::CopyResourceFile(path, copy);
    boost::filesystem::permissions(copy, kCopiedProgramPermissions);
    return FS::RunProgram(copy, arguments);
}

} // namespace

namespace ZAV {

bool RunFile(const FS::Path& path, const std::string& arguments)
{
    // The program gets the signal mask the game started with.
    const FS::CStartSignalMask startMask;
    if (FS::Exists(path)) {
        return FS::RunFile(path, arguments);
    }
    if (!ExistsOnDiskOrInPack(path)) {
        ReportError(kFileUtilsRunModule, FS::ToString(path) + " - file doesn't exists.");
        return false;
    }
    return RunFromPack(path, arguments);
}

} // namespace ZAV
