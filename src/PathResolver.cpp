/*
 * Resolves paths written with Windows conventions on a case-sensitive disk: backslashes become
 * slashes, a path that exists as spelled is taken at once, and otherwise each missing component is
 * looked up by folded name in a listing of its folder. Listings are cached under one mutex, keyed
 * by absolute normalized folder, and re-read when the folder's modification time or inode changes.
 * Forget and ForgetAll drop cached listings, and an ambiguous folded match logs its warning once.
 */
#include "src/PathResolver.h"

#include "Helpers/Log.h"
#include "Helpers/NeverDestroyed.h"
#include "Strings/StringUtils.h"

#include <boost/filesystem/operations.hpp>

#include <sys/stat.h>

#include <algorithm>

namespace ZAV {

namespace fs = boost::filesystem;

namespace {

bool ExistsAsSpelled(const fs::path& path)
{
    boost::system::error_code error;
    const fs::file_type type = fs::status(path, error).type();
    return type != fs::status_error && type != fs::file_not_found;
}

// Empty components from a leading, doubled or trailing slash are dropped: "/a//b/" gives "a" and
// "b".
std::vector<std::string> SplitComponents(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Trailing slashes and a final "/." are trimmed so different spellings of one folder share a cache
// key.
std::string FolderKey(const fs::path& folder)
{
    boost::system::error_code error;
    fs::path absolute = fs::absolute(folder, fs::current_path(error)).lexically_normal();
    std::string key = absolute.string();
    while (key.size() > 1 && key.back() == '/') {
        key.pop_back();
    }
    if (key.size() > 1 && key.ends_with("/.")) {
        key.resize(key.size() - 2);
    }
    return key;
}

} // namespace

CPathResolver& CPathResolver::GetInstance()
{
    static CNeverDestroyed<CPathResolver> instance;
    return *instance;
}

std::string CPathResolver::FoldCase(const std::string& name)
{
    return ToLowerUtf8(name);
}

// Folded names compare first, then raw bytes: "B" and "a" put "a" first, and "A" comes before "a".
bool CPathResolver::ListingOrder(const std::string& a, const std::string& b)
{
    const std::string foldedA = FoldCase(a);
    const std::string foldedB = FoldCase(b);
    if (foldedA != foldedB) {
        return foldedA < foldedB;
    }
    return a < b;
}

SResolvedPath CPathResolver::Resolve(const fs::path& input)
{
    std::string text = input.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    SResolvedPath result{fs::path(text), EPathMatch::Missing};
    if (text.empty()) {
        return result;
    }
    if (ExistsAsSpelled(result.path)) {
        result.match = EPathMatch::Exact;
        return result;
    }

    const std::vector<std::string> parts = SplitComponents(text);
    // SplitComponents drops the leading slash, so the root is put back here.
    fs::path current = text.front() == '/' ? fs::path("/") : fs::path();
    bool folded = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const fs::path spelled = current / part;
        // "." and ".." never appear in a directory listing, so they are kept as spelled without a
        // lookup.
        if (part == "." || part == ".." || ExistsAsSpelled(spelled)) {
            current = spelled;
            continue;
        }
        const std::string match = FindInFolder(current.empty() ? fs::path(".") : current, part);
        if (match.empty()) {
            // At the first component with no match, the rest are appended as spelled and the
            // result stays Missing.
            for (std::size_t rest = i; rest < parts.size(); ++rest) {
                current /= parts[rest];
            }
            result.path = current;
            return result;
        }
        current /= match;
        folded = true;
    }
    result.path = current;
    // A listing also holds symbolic links whose target is gone; such a name is no file.
    if (ExistsAsSpelled(current)) {
        result.match = folded ? EPathMatch::CaseInsensitive : EPathMatch::Exact;
    }
    return result;
}

std::string CPathResolver::FindInFolder(const fs::path& folder, const std::string& name)
{
    const std::string key = FolderKey(folder);
    const std::string folded = FoldCase(name);
    std::string chosen;
    bool ambiguous = false;
    {
        std::lock_guard lock(mutex_);
        const SListing* listing = ListingOf(key);
        if (listing == nullptr) {
            return {};
        }
        const auto found = listing->names.find(folded);
        if (found == listing->names.end()) {
            return {};
        }
        chosen = found->second.front();
        // The insert succeeds only the first time for this folder and folded name, so the warning
        // below is logged once until ForgetAll clears the set.
        ambiguous = found->second.size() > 1 && warned_.insert(key + "/" + folded).second;
    }
    if (ambiguous) {
        CLog::GetInstance().Warning(name + " - several entries of " + key +
                                    " match it without regard to letter case; using " + chosen + ".");
    }
    return chosen;
}

// Runs with mutex_ held by the caller. A folder that is gone or no longer a directory loses its
// cached listing.
const CPathResolver::SListing* CPathResolver::ListingOf(const std::string& folderKey)
{
    struct stat info {};
    if (::stat(folderKey.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        listings_.erase(folderKey);
        return nullptr;
    }
    // The inode joins the time so that a folder replaced by another with the same modification
    // time is still re-read.
    const SFolderStamp stamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ino};
    const auto cached = listings_.find(folderKey);
    if (cached != listings_.end() && cached->second.stamp == stamp) {
        return &cached->second;
    }

    SListing listing;
    listing.stamp = stamp;
    boost::system::error_code error;
    for (fs::directory_iterator it(folderKey, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        listing.names[FoldCase(entry)].push_back(entry);
    }
    // A listing that failed part way is neither used nor cached.
    if (error) {
        listings_.erase(folderKey);
        return nullptr;
    }
    for (auto& [folded, names] : listing.names) {
        // Every name in a group folds alike, so plain byte order here matches ListingOrder.
        std::sort(names.begin(), names.end());
    }
    // std::map keeps element addresses across later inserts, so the returned pointer stays valid
    // until this entry is erased.
    return &(listings_[folderKey] = std::move(listing));
}

void CPathResolver::Forget(const fs::path& changed)
{
    const std::string key = FolderKey(changed);
    std::lock_guard lock(mutex_);
    // Drops the changed path's own listing and every ancestor's, stopping at the root.
    for (fs::path folder(key); !folder.empty(); folder = folder.parent_path()) {
        listings_.erase(folder.string());
        if (folder == folder.root_path()) {
            break;
        }
    }
    // The trailing slash keeps "/a/bc" when "/a/b" is forgotten.
    const std::string below = key + "/";
    for (auto it = listings_.lower_bound(below); it != listings_.end() && it->first.starts_with(below);) {
        it = listings_.erase(it);
    }
}

void CPathResolver::ForgetAll()
{
    std::lock_guard lock(mutex_);
    listings_.clear();
    // Clearing warned_ lets ambiguity warnings be logged again.
    warned_.clear();
}

} // namespace ZAV
