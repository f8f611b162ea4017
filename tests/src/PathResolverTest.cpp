/*
 * Tests a resolver that maps paths written Windows-style, with backslashes and any letter case,
 * onto a case-sensitive folder, and reports whether each match was exact, case-insensitive or
 * missing. The fixture clears the resolver's singleton cache and writes a tree with names that
 * differ only in case. Later tests check that cached listings follow the engine's own file
 * operations at once, and outside changes once a folder's stamp moves.
 */
#include "src/PathResolver.h"

#include "Helpers/Log.h"
#include "src/FileSystem.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

namespace {

using namespace ZAV;
using ZAV::Test::CTempFolder;
namespace fs = boost::filesystem;

class PathResolver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resolver is a singleton that caches listings, so each test starts without listings
        // cached by an earlier test's folder.
        CPathResolver::GetInstance().ForgetAll();
        for (const char* file : {"Textures/wood.png", "Textures/Stone.PNG", "Scripts/Main.lua", "exact/File.txt",
                                 "exact/file.txt", "dup/Readme.txt", "dup/README.txt", "dup/readme.txt"}) {
            // Each file holds its own relative path. exact/ and dup/ hold names differing only in
            // case, so an exact match and a choice among several case matches can be tested.
            folder_.Write(file, file);
        }
    }

    SResolvedPath Resolve(const std::string& relative)
    {
        // Only the folder part is joined with '/'; the asked part goes in unchanged, backslashes
        // included.
        return CPathResolver::GetInstance().Resolve(folder_.Path().string() + "/" + relative);
    }

    std::string Relative(const SResolvedPath& resolved)
    {
        return resolved.path.lexically_relative(folder_.Path()).string();
    }

    CTempFolder folder_;
};

TEST_F(PathResolver, FindsWindowsWrittenPathsAndTellsHowTheyMatched)
{
    struct Case {
        const char* asked;
        const char* found;
        EPathMatch match;
    };
    const Case cases[] = {
        {"Textures/wood.png", "Textures/wood.png", EPathMatch::Exact},
        {"Textures\\wood.png", "Textures/wood.png", EPathMatch::Exact},
        {"textures\\WOOD.PNG", "Textures/wood.png", EPathMatch::CaseInsensitive},
        {"TEXTURES/stone.png", "Textures/Stone.PNG", EPathMatch::CaseInsensitive},
        {"scripts\\main.lua", "Scripts/Main.lua", EPathMatch::CaseInsensitive},
        {"Scripts/../Textures/WOOD.png", "Textures/wood.png", EPathMatch::CaseInsensitive},
        {"exact/file.txt", "exact/file.txt", EPathMatch::Exact},
        {"exact/File.txt", "exact/File.txt", EPathMatch::Exact},
        {"exact/FILE.TXT", "exact/File.txt", EPathMatch::CaseInsensitive},
        {"dup/readme.TXT", "dup/README.txt", EPathMatch::CaseInsensitive},
        {"textures/missing.png", "Textures/missing.png", EPathMatch::Missing},
        {"nowhere\\deeper/x.png", "nowhere/deeper/x.png", EPathMatch::Missing},
        {"Textures/wood.png/inside", "Textures/wood.png/inside", EPathMatch::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const SResolvedPath resolved = Resolve(c.asked);
        EXPECT_EQ(resolved.match, c.match);
        // The result is normalized before comparing, so a spelling such as Scripts/.. in the
        // returned path does not matter.
        EXPECT_EQ(resolved.path.lexically_normal().lexically_relative(folder_.Path()).string(), c.found);
    }
}

TEST_F(PathResolver, ResolvesRelativePathsAgainstTheCurrentFolder)
{
    const fs::path previous = fs::current_path();
    // The current folder is process-wide, so it is restored before any expectation runs.
    fs::current_path(folder_.Path());
    const SResolvedPath resolved = CPathResolver::GetInstance().Resolve("textures\\Wood.png");
    fs::current_path(previous);
    EXPECT_EQ(resolved.match, EPathMatch::CaseInsensitive);
    // A relative request gives a relative result, with the casing found on disk.
    EXPECT_EQ(resolved.path, fs::path("Textures/wood.png"));
}

TEST_F(PathResolver, WarnsOnceWhenSeveralNamesMatch)
{
    CTempFolder logFolder;
    CLog& log = CLog::GetInstance();
    log.Open(logFolder / "Log.log");
    Resolve("DUP/README.TXT");
    Resolve("dup/readme.TxT");
    log.Close();
    const std::string text = logFolder.Read("Log.log");
    const std::string warning = "Warning: README.TXT - several entries of ";
    const std::size_t first = text.find(warning);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("using README.txt.", first), std::string::npos) << text;
    // A second search from the end of the first warning finds nothing, so the repeated lookup did
    // not warn again.
    EXPECT_EQ(text.find("several entries", first + warning.size()), std::string::npos) << text;
}

TEST_F(PathResolver, SeesWhatTheEngineCreatesRenamesAndRemoves)
{
    // Fill the cache first, so every step below must get past a cached listing.
    EXPECT_FALSE(Resolve("textures/NEW.png").Found());

    // Files are changed only through FS, so these steps pass only if those calls update the cached
    // listings without a change of folder stamp.
    FS::WriteStringToFile(folder_ / "Textures/new.png", "new");
    EXPECT_EQ(Relative(Resolve("textures/NEW.png")), "Textures/new.png");

    FS::MoveFile(folder_ / "Textures/new.png", folder_ / "Textures/Renamed.png");
    EXPECT_FALSE(Resolve("textures/NEW.png").Found());
    EXPECT_EQ(Relative(Resolve("textures/RENAMED.PNG")), "Textures/Renamed.png");

    FS::RemoveFile(folder_ / "Textures/Renamed.png");
    EXPECT_FALSE(Resolve("textures/RENAMED.PNG").Found());

    FS::CreateDirectories(folder_ / "Textures/Sub/Deeper");
    EXPECT_EQ(Relative(Resolve("textures/sub/DEEPER")), "Textures/Sub/Deeper");
}

TEST_F(PathResolver, SeesOutsideChangesOnceTheFolderStampMoves)
{
    EXPECT_FALSE(Resolve("scripts/Other.lua").Found());
    const fs::path scripts = folder_ / "Scripts";
    const std::time_t stamp = fs::last_write_time(scripts);
    // This write bypasses FS, so the cached listing of Scripts stays stale until the stamp check
    // below.
    folder_.Write("Scripts/other.lua", "--");
    // The stamp is moved 10 seconds on, so the resolver sees a newer folder stamp however soon
    // after the listing the write happened.
    fs::last_write_time(scripts, stamp + 10);
    EXPECT_EQ(Relative(Resolve("scripts/Other.lua")), "Scripts/other.lua");
}

TEST(PathResolverOrder, ListsNamesThatDifferInCaseTogetherUpperCaseFirst)
{
    std::vector<std::string> names = {"b.txt", "a.txt", "C.txt", "A.txt", "B.txt"};
    std::sort(names.begin(), names.end(), CPathResolver::ListingOrder);
    // Names that differ only in case sort next to each other, upper case first: A.txt before a.txt
    // before B.txt.
    EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "a.txt", "B.txt", "b.txt", "C.txt"}));
}

TEST(PathResolverOrder, FoldsLettersBeyondAscii)
{
    // A two-byte UTF-8 capital is folded along with the ASCII letters, not just the ASCII range.
    EXPECT_EQ(CPathResolver::FoldCase("\xC3\x89t\xC3\xA9.PNG"), "\xC3\xA9t\xC3\xA9.png");
}

} // namespace
