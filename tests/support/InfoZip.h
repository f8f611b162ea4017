#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace ZAV::Test {

// Archives made by Info-ZIP's "zip" (installed by scripts/setup), the ZIP tool game makers are
// most likely to reach for: the readers must take its archives as well as our own.
bool InfoZipAvailable();

// Runs "zip -q -X <options> <archive> <names>" inside `folder` (names are relative to it) and
// returns whether it succeeded. No shell sees the arguments.
bool MakeInfoZipArchive(const boost::filesystem::path& folder, const boost::filesystem::path& archive,
                        const std::vector<std::string>& names, const std::vector<std::string>& options = {});

} // namespace ZAV::Test
