/*
 * Drives the Info-ZIP program at the path the build defines in ZAV_TEST_ZIP_PROGRAM; without that
 * definition the path is empty, so the tool counts as unavailable.
 */
#include "support/InfoZip.h"

#include "support/CommandLine.h"

#include <unistd.h>

namespace ZAV::Test {

namespace {

#ifdef ZAV_TEST_ZIP_PROGRAM
constexpr const char* kZipProgram = ZAV_TEST_ZIP_PROGRAM;
#else
constexpr const char* kZipProgram = "";
#endif

} // namespace

bool InfoZipAvailable()
{
    return ::access(kZipProgram, X_OK) == 0;
}

bool MakeInfoZipArchive(const boost::filesystem::path& folder, const boost::filesystem::path& archive,
                        const std::vector<std::string>& names, const std::vector<std::string>& options)
{
    // Quiet mode and -X come first, then the caller's options, then the archive, then the names,
    // all relative to `folder`.
    std::vector<std::string> arguments = {"-q", "-X"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(archive.string());
    arguments.insert(arguments.end(), names.begin(), names.end());
    return RunProgramIn(folder.string(), kZipProgram, arguments);
}

} // namespace ZAV::Test
