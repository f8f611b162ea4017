/*
 * Engine paths, which may use Windows backslashes, are turned into Boost paths with "/" before any
 * part is taken from them. The parts are taken by Boost, while clean-up is done on the text:
 * trimming, collapsing slashes, and dropping "./" and "segment/..". Name checks look at both
 * separators and at drive letters so that a name from any system is judged alike. Disk paths and
 * cache forgetting go through the shared CPathResolver instance.
 */
#include "src/FileSystem.h"

#include "Strings/StringUtils.h"
#include "src/PathResolver.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cctype>

namespace FS {

namespace {

// Scripts and content name paths the Windows way; "/" is the only separator Boost knows here.
Path Generic(const Path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return Path(text);
}

// Removes "segment/.." textually; a "/.." with no "/" before it stays and the search goes on.
void RemoveParentSteps(std::string& text)
{
    std::size_t searchFrom = 0;
    for (std::size_t at = text.find("/..", searchFrom); at != std::string::npos;
         at = text.find("/..", searchFrom)) {
        // The search for the slash before "/.." starts one character back, and at == 0 is kept out
        // because at - 1 would wrap round: "/../x" has no segment before it and is left as it is.
        const std::size_t previous = at == 0 ? std::string::npos : text.rfind('/', at - 1);
        if (previous == std::string::npos) {
            searchFrom = at + 1;
            continue;
        }
        // Erases the segment together with its "/..": in "a/b/../c", at is 3 and previous is 1, so
        // the 5 characters "/b/.." go and "a/c" is left.
        text.erase(previous, at + 3 - previous);
        // The erase shifts every later position, so the scan starts over; "/x/y/../../z" becomes
        // "/x/../z" and then "/z".
        searchFrom = 0;
    }
}

} // namespace

Path ToPath(const std::string& utf8)
{
    return Path(utf8);
}

std::string ToString(const Path& path)
{
    return path.string();
}

Path GetParentPath(const Path& path)
{
    return Generic(path).parent_path();
}

Path GetFileName(const Path& path)
{
    return Generic(path).filename();
}

Path GetStem(const Path& path)
{
    return Generic(path).stem();
}

Path GetExtension(const Path& path)
{
    return Generic(path).extension();
}

Path ReplaceExtension(const Path& path, const Path& extension)
{
    return Generic(path).replace_extension(extension);
}

// On Linux the preferred separator is "/", so the Windows "\" gives way to it.
Path MakePreferred(const Path& path)
{
    return Generic(path);
}

Path MakeAbsolute(const Path& path)
{
    return boost::filesystem::absolute(Generic(path));
}

bool IsAbsolute(const Path& path)
{
    return Generic(path).is_absolute();
}

bool IsAbsoluteOnAnySystem(std::string_view text)
{
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) {
        return true;
    }
    // A drive letter such as "C:" counts even on Linux, so a name written for Windows can't escape
    // the folder either.
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

bool StaysBelowFolder(std::string_view name)
{
    if (name.empty() || IsAbsoluteOnAnySystem(name)) {
        return false;
    }
    std::size_t start = 0;
    // The bound is <= so that the last segment, even an empty one after a trailing separator, is
    // checked; end reaches name.size() there and start passes it. "a\\..\\b" fails on its middle
    // segment.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

Path GetPathAfter(const Path& path, const Path& base)
{
    // The base is matched anywhere in the path, not only at its start; where it isn't found the
    // result is an empty path.
    return Path(ZAV::SubstringAfter(ToString(path), ToString(base)));
}

Path GetPathFrom(const Path& path, const Path& part)
{
    return Path(ZAV::SubstringFrom(ToString(path), ToString(part)));
}

Path NormalizePath(const Path& path)
{
    std::string text = ZAV::TrimCopy(ToString(path));
    std::replace(text.begin(), text.end(), '\\', '/');
    // Runs of "/" collapse to one before "/./" is replaced, so "a//./b" becomes "a/./b" and then
    // "a/b".
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '/' && b == '/'; }),
               text.end());
    text = ZAV::ReplaceAll(text, "/./", "/");
    RemoveParentSteps(text);
    return Path(text);
}

Path ToDiskPath(const Path& path)
{
    return ZAV::CPathResolver::GetInstance().Resolve(path).path;
}

void ForgetCachedListing(const Path& changed)
{
    ZAV::CPathResolver::GetInstance().Forget(changed);
}

} // namespace FS

namespace ZAV {

std::string SubstringAfter(const std::string& text, const std::string& pattern)
{
    const std::size_t at = text.find(pattern);
    return at == std::string::npos ? std::string() : text.substr(at + pattern.size());
}

std::string SubstringFrom(const std::string& text, const std::string& pattern)
{
    const std::size_t at = text.find(pattern);
    return at == std::string::npos ? std::string() : text.substr(at);
}

} // namespace ZAV
