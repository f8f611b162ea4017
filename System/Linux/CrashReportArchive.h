#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV {

struct SCrashReportEntry {
    std::string name;
    std::string content;
};

// Writes the entries, deflated, into a new zip archive. The archive is written under a
// temporary name and renamed into place, so a reader never sees half an archive.
bool WriteCrashReportArchive(const boost::filesystem::path& path, const std::vector<SCrashReportEntry>& entries);

} // namespace ZAV
