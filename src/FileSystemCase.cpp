#include "src/FileSystem.h"

#include "src/PathResolver.h"

#include <string>
#include <vector>

namespace FS {

namespace {

std::vector<std::string> Components(const std::string& text)
{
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

} // namespace

bool IsPathCaseCorrect(const Path& path)
{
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
