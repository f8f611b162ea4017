#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ZAV {

// How a path was found on disk.
enum class EPathMatch {
    Missing,        // not on disk (the path is still resolved as far as its folders go)
    Exact,          // found as spelled, after "\" became "/"
    CaseInsensitive // found only by matching some component without regard to letter case
};

struct SResolvedPath {
    boost::filesystem::path path;
    EPathMatch match = EPathMatch::Missing;

    bool Found() const { return match != EPathMatch::Missing; }
};

// Finds content written on Windows on a case-sensitive file system: "\" is a separator, and
// when a path does not exist as spelled, each missing component is matched without regard to
// letter case against a cached listing of its folder. The exact name wins; among several
// candidates the first in sorted order is taken and a warning is logged once.
//
// A cached listing is re-read when its folder's modification stamp changes; the engine also
// drops listings where it creates, renames or removes entries itself (`Forget`), because the
// stamp's resolution can hide a change made right after the listing was read.
class CPathResolver {
public:
    static CPathResolver& GetInstance();

    SResolvedPath Resolve(const boost::filesystem::path& path);
    // Drops the cached listings of the path's folders and of everything below it.
    void Forget(const boost::filesystem::path& changed);
    void ForgetAll();

    // The sort order of listings: names that differ only in letter case sit together, as
    // Windows lists them, and the exact bytes break ties.
    static bool ListingOrder(const std::string& a, const std::string& b);
    static std::string FoldCase(const std::string& name);

private:
    struct SFolderStamp {
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        std::uint64_t inode = 0;
        bool operator==(const SFolderStamp&) const = default;
    };
    struct SListing {
        SFolderStamp stamp;
        // folded name -> every name of the folder with that folding, in listing order
        std::map<std::string, std::vector<std::string>> names;
    };

    // The entry of `folder` matching `name` without regard to case; empty when there is none.
    std::string FindInFolder(const boost::filesystem::path& folder, const std::string& name);
    const SListing* ListingOf(const std::string& folderKey);

    std::mutex mutex_;
    std::map<std::string, SListing> listings_;
    std::set<std::string> warned_;
};

} // namespace ZAV
