/*
 * Checks a resource path and reports each problem it finds (an absolute path on any system, a
 * space, or, when asked, a case mismatch) through ReportError, without stopping.
 */
#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"

#include <string_view>

namespace {

constexpr std::string_view kFileUtilsPathsModule = ZAV_LOG_MODULE("Helpers/FileUtilities");

} // namespace

namespace ZAV {

// The checks do not return early, so one path can log up to three errors; `checkCase` false skips
// only the case check.
void ValidateResourcePath(const FS::Path& path, bool checkCase)
{
    const std::string text = FS::ToString(path);
    if (FS::IsAbsoluteOnAnySystem(text)) {
        ReportError(kFileUtilsPathsModule, text + " - file path is absolute.");
    }
    if (text.find(' ') != std::string::npos) {
        ReportError(kFileUtilsPathsModule, text + " - file path contains space(s).");
    }
    if (checkCase && !FS::IsPathCaseCorrect(path)) {
        ReportError(kFileUtilsPathsModule, text + " - file path is not case sensitive.");
    }
}

} // namespace ZAV
