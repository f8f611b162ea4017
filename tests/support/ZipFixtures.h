#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Test {

struct SZipEntry {
    std::string name; // a name ending in "/" is a folder entry
    std::string content;
};

// Writes a ZIP archive of the entries, in their order, with minizip's writer; `stored` keeps
// them uncompressed. Answers the path.
boost::filesystem::path MakeZip(const boost::filesystem::path& path, const std::vector<SZipEntry>& entries,
                                bool stored = false);

} // namespace ZAV::Test
