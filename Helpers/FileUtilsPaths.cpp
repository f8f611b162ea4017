#include "Helpers/FileUtils.h"

#include "Helpers/Log.h"
#include "src/PathResolver.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kModule = "..\\..\\Helpers\\FileUtilities";

std::vector<std::string> Components(std::string text) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : text) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) {
                parts.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        parts.push_back(std::move(current));
    }
    return parts;
}

// Content paths come from Windows too: a drive path counts as absolute as well.
bool IsAbsoluteResourcePath(const FS::Path& path) {
    const std::string text = FS::ToString(path);
    const bool drivePath = text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
                           text[1] == ':' && (text[2] == '\\' || text[2] == '/');
    return drivePath || FS::IsAbsolute(path) || (!text.empty() && text[0] == '\\');
}

} // namespace

namespace ZAV {

void ValidateResourcePath(const FS::Path& path, bool checkCase) {
    const std::string text = FS::ToString(path);
    if (IsAbsoluteResourcePath(path)) {
        ReportError(kModule, text + " - file path is absolute.");
    }
    if (text.find(' ') != std::string::npos) {
        ReportError(kModule, text + " - file path contains space(s).");
    }
    if (checkCase && !FS::IsPathCaseCorrect(path)) {
        ReportError(kModule, text + " - file path is not case sensitive.");
    }
}

} // namespace ZAV

namespace FS {

bool IsPathCaseCorrect(const Path& path) {
    const ZAV::SResolvedPath found = ZAV::CPathResolver::GetInstance().Resolve(path);
    if (found.match != ZAV::EPathMatch::CaseInsensitive) {
        return true; // spelled as on disk, or not on disk (packed content is not examined)
    }
    const std::string text = ToString(path);
    const std::vector<std::string> given = Components(text);
    const std::vector<std::string> onDisk = Components(found.path.string());
    if (given.size() != onDisk.size()) {
        return false;
    }
    // The first element of a relative path has no folder of its own to be listed in, so only
    // the elements after it are compared.
    const bool relative = text.empty() || (text[0] != '/' && text[0] != '\\');
    for (size_t i = relative ? 1 : 0; i < given.size(); ++i) {
        if (given[i] != onDisk[i]) {
            return false;
        }
    }
    return true;
}

} // namespace FS
