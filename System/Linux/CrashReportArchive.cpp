#include "System/Linux/CrashReportArchive.h"

#include "FileSystem.h"

#include <minizip/zip.h>

#include <ctime>
#include <exception>
#include <limits>
#include <string>

namespace ZAV {

namespace {

constexpr int kFirstYearOfTm = 1900;

zip_fileinfo CurrentFileInfo()
{
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + kFirstYearOfTm);
    }
    return info;
}

bool WriteEntry(zipFile zip, const SCrashReportEntry& entry)
{
    if (entry.content.size() > std::numeric_limits<unsigned>::max())
        return false;
    const zip_fileinfo info = CurrentFileInfo();
    if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0) != ZIP_OK)
        return false;
    const bool written =
        zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace

bool WriteCrashReportArchive(const boost::filesystem::path& path, const std::vector<SCrashReportEntry>& entries)
{
    // The archive is saved as every kept file is: written whole beside its name, flushed, then
    // renamed over it. minizip writes by path, so it is given the temporary file's own descriptor
    // through /proc: the same file, which the save then flushes and renames.
    const auto writeArchive = [&entries](int fd) {
        const std::string descriptorPath = "/proc/self/fd/" + std::to_string(fd);
        zipFile zip = zipOpen64(descriptorPath.c_str(), APPEND_STATUS_CREATE);
        if (zip == nullptr)
            return false;
        bool written = true;
        for (const auto& entry : entries)
            written = written && WriteEntry(zip, entry);
        return zipClose(zip, nullptr) == ZIP_OK && written;
    };
    try {
        return FS::SaveProduced(path, writeArchive, FS::EPlacement::kReplace);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace ZAV
