#include "src/FileSystem.h"
#include "src/FileSystemUnfinishedSaves.h"

#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"
#include "Helpers/FileUtils.h"
#include "core/nrePackWriter.h"
#include "src/FileDescriptor.h"
#include "src/FileLock.h"
#include "src/PathResolver.h"
#include "src/ZAVException.h"
#include "support/EarlierBuildsPrivateFolder.h"
#include "support/ForkedChild.h"
#include "support/LogCapture.h"
#include "support/NfsLockRule.h"
#include "support/TempFolder.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <random>

namespace {

using ZAV::Test::CTempFolder;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
namespace fs = boost::filesystem;

// The located form: module, line in parentheses, ": ", then the text.
std::string Located(const std::string& text)
{
    return "\\.\\.\\\\\\.\\.\\\\src\\\\FileSystem\\([0-9]+\\): " + text;
}

template <typename Action>
std::string ThrownMessage(Action action)
{
    try {
        action();
    } catch (const ZAV::ZAVException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

std::vector<std::string> Names(const std::vector<FS::Path>& paths)
{
    std::vector<std::string> names;
    for (const FS::Path& path : paths) {
        names.push_back(path.string());
    }
    return names;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

std::vector<std::string> Listing(const CTempFolder& folder)
{
    return Names(FS::ListDirectory(folder.Path()));
}

// The names the next temporary names of this process will be. Every process counts from 0, so
// another one may have made files of those names already.
std::vector<std::string> NextTemporaryNames(int count)
{
    const std::string name = FS::MakeTemporaryName().string();
    const std::string prefix = name.substr(0, name.find('_') + 1);
    const int number = std::stoi(name.substr(prefix.size()));
    std::vector<std::string> names;
    for (int next = 1; next <= count; ++next) {
        names.push_back(prefix + std::to_string(number + next));
    }
    return names;
}

TEST(FileSystemPaths, NormalizePathFollowsTheEngineTextRules)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"C:\\Game\\Assets\\Tex\\..\\Img.PNG", "C:/Game/Assets/Img.PNG"},
        {"a//b///c", "a/b/c"},
        {"//server//share", "/server/share"},
        {"  padded/name.txt \t", "padded/name.txt"},
        {"a/./b", "a/b"},
        {"a/././b", "a/./b"},
        {"a/b/..c", "ac"},
        {"a/b/c/../../d", "a/d"},
        {"a/../b", "a/../b"},
        {"/../x", "/../x"},
        {"Textures\\Wood.PNG", "Textures/Wood.PNG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FS::NormalizePath(c.in).string(), c.out) << c.in;
    }
}

TEST(FileSystemPaths, PiecesTreatBackslashAsSeparator)
{
    for (const char* path : {"textures/wood.floor.png", "textures\\wood.floor.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FS::GetStem(path).string(), "wood.floor");
        EXPECT_EQ(FS::GetExtension(path).string(), ".png");
        EXPECT_EQ(FS::GetParentPath(path).string(), "textures");
        EXPECT_EQ(FS::GetFileName(path).string(), "wood.floor.png");
        EXPECT_EQ(FS::ReplaceExtension(path, ".jpg").string(), "textures/wood.floor.jpg");
    }
    EXPECT_EQ(FS::MakePreferred("a\\b/c").string(), "a/b/c");
    EXPECT_TRUE(FS::IsAbsolute("/a/b"));
    EXPECT_FALSE(FS::IsAbsolute("a/b"));
}

// One rule for every place that must know whether content names a place of its own: resource
// paths, the platform's resource names and archive entries.
TEST(FileSystemPaths, AbsoluteOnAnySystemCoversRootsAndDrives)
{
    struct Case {
        const char* text;
        bool absolute;
    };
    for (const Case& c : {Case{"/usr/share/x.png", true},
                          {"\\data\\x.png", true},
                          {"C:\\data\\x.png", true},
                          {"c:/data/x.png", true},
                          {"C:evil.txt", true},
                          {"textures/a.png", false},
                          {"textures\\C:\\a.png", false},
                          {"1:/a.png", false},
                          {"", false},
                          {"a", false},
                          {"..\\up.png", false}}) {
        EXPECT_EQ(FS::IsAbsoluteOnAnySystem(c.text), c.absolute) << c.text;
    }
}

TEST(FileSystemPaths, TextAfterAndFromTheFirstOccurrence)
{
    EXPECT_EQ(FS::GetPathAfter("/game/assets/x/assets/y.png", "assets/").string(), "x/assets/y.png");
    EXPECT_EQ(FS::GetPathFrom("/game/assets/x.png", "assets").string(), "assets/x.png");
    EXPECT_TRUE(FS::GetPathAfter("/game/x.png", "assets").empty());
    EXPECT_TRUE(FS::GetPathFrom("/game/x.png", "assets").empty());
}

TEST(FileSystemQueries, AnswerForWindowsWrittenPaths)
{
    CTempFolder folder;
    folder.Write("Data/Level1.txt", "12345");
    const std::string asked = folder.Path().string() + "\\data\\LEVEL1.TXT";
    EXPECT_TRUE(FS::Exists(asked));
    EXPECT_TRUE(FS::IsRegularFile(asked));
    EXPECT_TRUE(FS::IsDirectory(folder.Path().string() + "/DATA"));
    EXPECT_EQ(FS::GetFileSize(asked), 5u);
    EXPECT_EQ(FS::ReadFileToString(asked), "12345");
    EXPECT_FALSE(FS::Exists(folder.Path().string() + "/data/level2.txt"));
}

TEST(FileSystemQueries, IsDirectoryFollowsSymbolicLinks)
{
    CTempFolder folder;
    folder.Write("real/file.txt", "x");
    fs::create_directory_symlink(folder / "real", folder / "toFolder");
    fs::create_symlink(folder / "real/file.txt", folder / "toFile");
    fs::create_symlink(folder / "gone", folder / "dangling");
    EXPECT_TRUE(FS::IsDirectory(folder / "toFolder"));
    EXPECT_FALSE(FS::IsDirectory(folder / "toFile"));
    EXPECT_FALSE(FS::IsDirectory(folder / "dangling"));
}

TEST(FileSystemQueries, ADanglingLinkIsNoFile)
{
    CTempFolder folder;
    fs::create_symlink(folder / "gone.txt", folder / "dangling.txt");
    folder.Write("Real.txt", "x");
    fs::create_symlink(folder / "Real.txt", folder / "link.txt");
    EXPECT_FALSE(FS::Exists(folder / "dangling.txt"));
    EXPECT_FALSE(FS::Exists(folder.Path().string() + "/DANGLING.TXT"));
    EXPECT_FALSE(FS::IsRegularFile(folder / "dangling.txt"));
    EXPECT_TRUE(FS::Exists(folder / "link.txt"));
    EXPECT_TRUE(FS::Exists(folder.Path().string() + "/LINK.txt"));
}

TEST(FileSystemFiles, ReadAndWriteKeepBytesUnchanged)
{
    CTempFolder folder;
    const std::string bytes("line\r\nnul\0end\xFF", 15);
    FS::WriteStringToFile(folder / "bin.dat", bytes);
    std::uint64_t size = 0;
    const auto buffer = FS::ReadWholeFile(folder / "bin.dat", &size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.get()), size), bytes);
    FS::WriteStringToFile(folder / "empty.dat", "");
    EXPECT_EQ(FS::ReadFileToString(folder / "empty.dat"), "");
    EXPECT_TRUE(FS::IsEmpty(folder / "empty.dat"));
}

TEST(FileSystemFiles, FailuresThrowLocatedMessages)
{
    CTempFolder folder;
    folder.Write("sub/file.txt", "x");
    const std::string missing = (folder / "missing.txt").string();
    const std::string aFolder = (folder / "sub").string();
    const std::string unwritable = (folder / "no/such/folder.txt").string();

    EXPECT_THAT(ThrownMessage([&] { FS::ReadFileToString(missing); }),
                MatchesRegex(Located("Error\\. .*missing\\.txt file doesn't exists\\.")));
    EXPECT_THAT(ThrownMessage([&] { FS::ReadFileToString(aFolder); }),
                MatchesRegex(Located("Error\\. Can't open file for reading .*sub")));
    EXPECT_THAT(ThrownMessage([&] { FS::WriteStringToFile(unwritable, "x"); }),
                MatchesRegex(Located("Error\\. Can't open file for writing .*folder\\.txt")));
    EXPECT_THAT(ThrownMessage([&] { FS::FileContainsWideStrings(missing, {"a"}, false); }),
                MatchesRegex(Located("Error\\. .*missing\\.txt file doesn't exists\\.")));
    EXPECT_THAT(ThrownMessage([&] {
                    FS::ReplaceWideStringsInFile(missing, {{"a", "b"}});
                }),
                MatchesRegex(Located("Error\\. .*missing\\.txt file doesn't exists\\.")));
    EXPECT_THAT(ThrownMessage([&] { FS::CopyDirectory(missing, folder / "copy", false); }),
                MatchesRegex(Located("Source directory \".*missing\\.txt\" does not exist or "
                                     "is not a directory\\.")));
    EXPECT_THAT(ThrownMessage([&] { FS::CopyDirectory(folder / "sub/file.txt", folder / "c", false); }),
                HasSubstr("is not a directory."));
}

// Files flushed together (an archive's unpacked entries) are all flushed, on several threads at
// once; one that can't be (gone, or a link, which is never followed) fails the flush, and the
// message names the first of them in the files' order, whichever thread met it.
TEST(FileSystemFlush, FilesFlushTogetherAndTheFirstThatCannotIsNamed)
{
    struct SCase {
        const char* what;
        int files;
        std::vector<int> missing; // by index
        std::vector<int> links;
        int named; // -1: nothing thrown
    };
    const SCase cases[] = {
        {"NoFiles", 0, {}, {}, -1},
        {"OneFile", 1, {}, {}, -1},
        {"MoreFilesThanFlushesAtOnce", 100, {}, {}, -1},
        {"AFileGone", 5, {3}, {}, 3},
        {"ALinkToAFile", 5, {}, {1}, 1},
        {"SeveralFailLateInTheOrder", 100, {97, 60, 80}, {70}, 60},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        folder.Write("elsewhere.bin", "outside");
        std::vector<FS::Path> files;
        for (int index = 0; index < c.files; ++index) {
            const std::string name = "entry-" + std::to_string(index) + ".bin";
            if (std::find(c.links.begin(), c.links.end(), index) != c.links.end())
                fs::create_symlink("elsewhere.bin", folder / name);
            else if (std::find(c.missing.begin(), c.missing.end(), index) == c.missing.end())
                folder.Write(name, "bytes of " + name);
            files.push_back(folder / name);
        }
        const std::string thrown = ThrownMessage([&] { FS::FlushFiles(files); });
        if (c.named < 0) {
            EXPECT_EQ(thrown, "(nothing thrown)");
            continue;
        }
        EXPECT_THAT(thrown, MatchesRegex(Located(".*/entry-" + std::to_string(c.named) +
                                                 "\\.bin - not written to the disk: .*\\.")));
    }
}

TEST(FileSystemFiles, CopyFileReplacesOnlyWhenAsked)
{
    CTempFolder folder;
    folder.Write("from.txt", "new");
    folder.Write("to.txt", "old");
    EXPECT_THROW(FS::CopyFile(folder / "from.txt", folder / "to.txt", false), fs::filesystem_error);
    EXPECT_EQ(folder.Read("to.txt"), "old");
    FS::CopyFile(folder / "from.txt", folder / "to.txt", true);
    EXPECT_EQ(folder.Read("to.txt"), "new");
}

TEST(FileSystemFiles, MoveFileReplacesTheTargetAndNamesTheRenameOnFailure)
{
    CTempFolder folder;
    folder.Write("a.txt", "a");
    folder.Write("b.txt", "b");
    FS::MoveFile(folder / "a.txt", folder / "b.txt");
    EXPECT_FALSE(folder.Has("a.txt"));
    EXPECT_EQ(folder.Read("b.txt"), "a");
    try {
        FS::MoveFile(folder / "a.txt", folder / "c.txt");
        FAIL() << "a missing source moved";
    } catch (const fs::filesystem_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("boost::filesystem::rename"));
    }
}

// A file moved to another file system is copied there and removed here. The other one is a
// file system of the test's own, or /dev/shm where this process may not mount one.
TEST(FileSystemFiles, MoveFileCopiesAcrossFileSystems)
{
    CTempFolder folder;
    const auto moveTo = [&folder](const fs::path& other) {
        folder.Write("save.json", "{}");
        const fs::path target = other / ("zav-move-" + std::to_string(::getpid()) + ".json");
        FS::MoveFile(folder / "save.json", target);
        std::string found;
        if (folder.Has("save.json"))
            found += "the file stayed; ";
        if (!fs::exists(target) || fs::file_size(target) != 2u)
            found += "the target is not the file";
        fs::remove(target);
        return found;
    };
    const fs::path mounted = folder / "other";
    const ZAV::Test::SChildOutcome outcome =
        ZAV::Test::RunWithOwnFileSystem(mounted, 1024 * 1024, [&] { return moveTo(mounted); });
    if (!outcome.skipped) {
        EXPECT_EQ(outcome.report, "");
        return;
    }
    const fs::path shared = "/dev/shm";
    struct stat here {
    }, there{};
    if (::stat(folder.Path().c_str(), &here) != 0 || ::stat(shared.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system: this process may not mount one, and /dev/shm is on the "
                        "temporary folder's";
    EXPECT_EQ(moveTo(shared), "");
}

TEST(FileSystemFiles, TemporaryNamesCountUpInTheSameFolder)
{
    const std::string first = FS::MakeTemporaryName().string();
    ASSERT_THAT(first, MatchesRegex("28BB051D0D49_[0-9]+"));
    const int number = std::stoi(first.substr(first.find('_') + 1));
    EXPECT_EQ(FS::MakeTemporaryName().string(), "28BB051D0D49_" + std::to_string(number + 1));

    CTempFolder folder;
    folder.Write("Data/old.txt", "x");
    const FS::Path renamed = FS::RenameToTemporaryName(folder.Path().string() + "/data/OLD.txt");
    EXPECT_EQ(renamed.parent_path(), folder / "Data");
    EXPECT_THAT(renamed.filename().string(), MatchesRegex("old\\.txt\\.28BB051D0D49_[0-9]+"));
    EXPECT_FALSE(folder.Has("Data/old.txt"));
}

TEST(FileSystemFiles, TemporaryNamesNeverTakeAFileOfAnotherProcess)
{
    CTempFolder folder;
    folder.Write("slot.json", "removed");
    std::vector<std::string> others;
    for (const std::string& name : NextTemporaryNames(3)) {
        others.push_back("slot.json." + name);
    }
    for (const std::string& name : NextTemporaryNames(3)) {
        others.push_back(name);
    }
    for (const std::string& name : others) {
        folder.Write(name, "another's");
    }

    FS::RemoveFile(folder / "slot.json");
    FS::Path created;
    const int fd = FS::CreateTemporaryFile(folder.Path().string() + "/", created);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(created.parent_path(), folder.Path());
    EXPECT_EQ(std::count(others.begin(), others.end(), created.filename().string()), 0);
    EXPECT_FALSE(folder.Has("slot.json"));
    for (const std::string& name : others) {
        EXPECT_EQ(folder.Read(name), "another's") << name;
    }
}

TEST(FileSystemFiles, RemoveFreesTheNameAndLeavesNothingBehind)
{
    CTempFolder folder;
    folder.Write("Saves/slot.json", "kept open");
    fs::ifstream stillOpen(folder / "Saves/slot.json");

    FS::RemoveFile(folder / "saves/SLOT.json");
    EXPECT_TRUE(fs::is_empty(folder / "Saves"));
    std::string content;
    std::getline(stillOpen, content);
    EXPECT_EQ(content, "kept open");

    EXPECT_NO_THROW(FS::RemoveFile(folder / "Saves/never-there.json"));
    EXPECT_EQ(FS::RemoveAll(folder / "nothing"), 0u);

    folder.Write("Tree/a.txt", "a");
    folder.Write("Tree/Sub/b.txt", "b");
    EXPECT_EQ(FS::RemoveAll(folder / "tree"), 4u);
    EXPECT_TRUE(FS::ListDirectory(folder.Path()) == std::vector<FS::Path>{"Saves"});
}

TEST(FileSystemFolders, ListingHoldsSortedNamesOnly)
{
    CTempFolder folder;
    for (const char* name : {"b.txt", "A.txt", "c/x.txt", "a.txt"}) {
        folder.Write(name, "");
    }
    EXPECT_EQ(Names(FS::ListDirectory(folder.Path())), (std::vector<std::string>{"A.txt", "a.txt", "b.txt", "c"}));
}

TEST(FileSystemFolders, CreateAndEnsureReportWhatTheyCreated)
{
    CTempFolder folder;
    EXPECT_TRUE(FS::CreateDirectories(folder / "one/two"));
    EXPECT_FALSE(FS::CreateDirectories(folder / "ONE/TWO"));
    EXPECT_TRUE(FS::CreateDirectory(folder / "one/Three"));
    EXPECT_TRUE(FS::EnsureParentFolderExists(folder / "x/y/file.txt"));
    EXPECT_TRUE(fs::is_directory(folder / "x/y"));
    EXPECT_FALSE(FS::EnsureParentFolderExists(folder / "x/y/other.txt"));
    folder.Write("x/y/file.txt", "");
    EXPECT_TRUE(FS::EnsureParentFolderExists(folder / "x/y/file.txt"));
}

TEST(FileSystemFolders, CopyDirectoryReportsAFailedEntryAndCopiesTheRest)
{
    CTempFolder folder;
    folder.Write("src/a.txt", "new a");
    folder.Write("src/deep/b.txt", "new b");
    folder.Write("dst/a.txt", "old a");

    ::testing::internal::CaptureStdout();
    FS::CopyDirectory(folder / "src", folder / "dst", false);
    const std::string reported = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(reported, HasSubstr("a.txt"));
    EXPECT_EQ(folder.Read("dst/a.txt"), "old a");
    EXPECT_EQ(folder.Read("dst/deep/b.txt"), "new b");

    FS::CopyDirectory(folder / "src", folder / "dst", true);
    EXPECT_EQ(folder.Read("dst/a.txt"), "new a");
}

TEST(FileSystemFolders, PrivateTemporaryFolderIsOwnerOnly)
{
    const FS::Path created = FS::CreatePrivateTemporaryFolder();
    struct stat info {};
    ASSERT_EQ(::stat(created.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    fs::remove(created);
}

std::string Utf16(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST(FileSystemWideStrings, ReplaceInPlaceAtAnyByteOffsetUpToTheEnd)
{
    CTempFolder folder;
    // An odd prefix puts the strings at odd byte offsets; "End" closes the file.
    folder.Write("game.exe", "\x01" + Utf16(u"Hello World") + "\x02" + Utf16(u"End"));
    const bool applied = FS::ReplaceWideStringsInFile(folder / "game.exe",
                                                      {{"Hello", "Hi"}, {"World", "Everybody"}, {"End", "Fin"}});
    EXPECT_FALSE(applied);
    EXPECT_EQ(folder.Read("game.exe"), "\x01" + Utf16(u"Hi    World") + "\x02" + Utf16(u"Fin"));
}

TEST(FileSystemWideStrings, PatchingReplacesTheFileWholeAndKeepsItsMode)
{
    CTempFolder folder;
    folder.Write("game", "\x01" + Utf16(u"Hello"));
    ::chmod((folder / "game").c_str(), 0751);
    struct stat before {};
    ASSERT_EQ(::stat((folder / "game").c_str(), &before), 0);
    EXPECT_TRUE(FS::ReplaceWideStringsInFile(folder / "game", {{"Hello", "Howdy"}}));
    struct stat after {};
    ASSERT_EQ(::stat((folder / "game").c_str(), &after), 0);
    EXPECT_EQ(folder.Read("game"), "\x01" + Utf16(u"Howdy"));
    // A new file renamed over the old one: a crash while writing leaves the old one whole.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0751u);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"game"});
}

TEST(FileSystemWideStrings, ContainsCountsEachTextOnce)
{
    CTempFolder folder;
    folder.Write("data.bin", "\x07" + Utf16(u"alpha beta alpha"));
    struct Case {
        std::vector<std::string> texts;
        bool allRequired;
        bool expected;
    };
    const Case cases[] = {
        {{"alpha", "beta"}, true, true},
        {{"alpha", "gamma"}, true, false},
        {{"alpha", "gamma"}, false, true},
        {{"gamma"}, false, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FS::FileContainsWideStrings(folder / "data.bin", c.texts, c.allRequired), c.expected);
    }
}

TEST(FileSystemSaving, SaveReplacesWholeAndLeavesNoTemporaryFile)
{
    CTempFolder folder;
    FS::SaveStringToFile(folder / "settings.json", "first");
    FS::SaveStringToFile(folder / "settings.json", "second");
    EXPECT_EQ(folder.Read("settings.json"), "second");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"settings.json"});
}

// Two copies of the game on one folder, or a copy and a program of the player's, may save the
// same file at once: neither writes into or renames the other's temporary file.
TEST(FileSystemSaving, EachProcessSavesThroughATemporaryFileOfItsOwn)
{
    CTempFolder folder;
    const std::string own = "settings.json.tmp." + std::to_string(::getpid());
    EXPECT_EQ(FS::TemporarySavePath(folder / "settings.json"), folder / own);
    // Process 1 is the system's first, never this one.
    folder.Write("settings.json.tmp.1", "another's, half written");
    FS::SaveStringToFile(folder / "settings.json", "ours");
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"settings.json", "settings.json.tmp.1"}));
    EXPECT_EQ(folder.Read("settings.json"), "ours");
    EXPECT_EQ(folder.Read("settings.json.tmp.1"), "another's, half written");
}

TEST(FileSystemSaving, TemporaryFilesAreToldByTheNameTheySave)
{
    struct Case {
        const char* name;
        const char* saves;
    };
    const Case cases[] = {
        {"profile.save.tmp", "profile.save"},
        {"profile.save.tmp.4242", "profile.save"},
        {"a.tmp.tmp.7", "a.tmp"},
        {"x.tmp.5.tmp", "x.tmp.5"},
        {"profile.save", ""},
        {"profile.save.tmp.", ""},
        {"profile.save.tmp.42a", ""},
        {"profile.save.tmpx", ""},
        {".tmp", ""},
        {"profile.save.tmp.-3", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FS::SavedNameOfTemporary(c.name), c.saves) << c.name;
    }
}

// A save cut short leaves its temporary file: whole once it was flushed, which the next reader
// takes when the file itself is gone or damaged; earlier builds named it "name.tmp".
TEST(FileSystemSaving, ReaderFallsBackToTheNewestTemporaryCopy)
{
    struct File {
        const char* name;
        const char* content;
        int age; // seconds before now
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        const char* expected; // nullptr: nothing to read
    };
    const Case cases[] = {
        {"EarlierBuild", {{"profile.save.tmp", "complete copy", 0}}, "complete copy"},
        {"ThisBuild", {{"profile.save.tmp.4242", "cut short", 0}}, "cut short"},
        {"Newest",
         {{"profile.save.tmp.7", "older", 60},
          {"profile.save.tmp.4242", "newer", 10},
          {"profile.save.tmp", "oldest", 90}},
         "newer"},
        {"OnlyItsOwn", {{"other.save.tmp.3", "other", 0}, {"profile.save.tmpx", "no temporary", 0}}, nullptr},
        {"None", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        for (const File& file : c.files) {
            folder.Write(file.name, file.content);
            fs::last_write_time(folder / file.name, std::time(nullptr) - file.age);
        }
        const FS::Path read = FS::CopyToRead(folder / "profile.save", FS::OpensAsRegularFile);
        if (c.expected) {
            EXPECT_EQ(FS::ReadFileToString(read), c.expected);
        } else {
            EXPECT_TRUE(read.empty()) << read;
        }
    }
}

using ZAV::Test::EndedProcess;

// A player's profile as the game writes it.
std::string RealProfileBytes(const std::string& name)
{
    CTempFolder scratch;
    ZAV::CPlayer player(name, scratch / "profile.save");
    player.AddState("lantern", "found", "Cellar");
    player.AddState("door", "open", "Hall");
    EXPECT_TRUE(ZAV::Profiles::SaveProfile(player));
    return scratch.Read("profile.save");
}

// The profile with one digit of a value changed, as a disk fault or a hand edit leaves it: it
// parses, but its CRC fails.
std::string WithOneDigitChanged(std::string profile)
{
    const std::size_t at = profile.find("\"SoundVolume\":\"0.5\"");
    EXPECT_NE(at, std::string::npos);
    profile[at + 16] = '6';
    return profile;
}

// What a disk fault, a sync tool or a hand edit makes of a file.
std::string RandomBytes(std::size_t count)
{
    std::mt19937 random(65);
    std::string bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// What killed runs left half-saved goes once a newer copy that the game loads as its player is
// there; the copy the game would load, what a live process may still be writing, stays. A copy
// that merely parses (its CRC fails, it is another player's, it holds no game data) overtakes
// nothing. The start runs the clean-up, then the listing (which adopts an unfinished first save),
// then the game's reading of the profile: the player comes back.
TEST(FileSystemSaving, UnfinishedSavesOfEndedRunsGoOnlyOnceAReadableCopyOvertakesThem)
{
    enum EBytes { kWhole, kDamaged, kTorn, kCrcFails, kAnotherPlayers, kEmptyObject, kEmptyArray };
    struct File {
        std::string name; // "{ended}", "{ended2}" and "{live}" stand for process ids
        int age;          // seconds before now
        bool folder = false;
        EBytes bytes = kWhole;
        bool locked = false; // held by a live run whose id means another process here
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::vector<std::string> removed;
        bool comesBack = true; // the game loads Keeper afterwards
    };
    const Case cases[] = {
        {"SavedAfterwards", {{"Keeper.save", 0}, {"Keeper.save.tmp.{ended}", 60}}, {"Keeper.save.tmp.{ended}"}},
        {"NotSavedSince", {{"Keeper.save", 60}, {"Keeper.save.tmp.{ended}", 0}}, {}},
        {"NoFileButANewerTemporary",
         {{"Keeper.save.tmp.{ended}", 60}, {"Keeper.save.tmp.{ended2}", 0}},
         {"Keeper.save.tmp.{ended}"}},
        {"LiveProcess", {{"Keeper.save", 0}, {"Keeper.save.tmp.{live}", 60, false, kWhole, true}}, {}},
        // A sandboxed copy of the game killed in the middle: its id names another process here.
        {"EndedRunWhoseIdNamesALiveProcessHere",
         {{"Keeper.save", 0}, {"Keeper.save.tmp.{live}", 60}},
         {"Keeper.save.tmp.{live}"}},
        // A sandboxed copy of the game in a PID namespace of its own, still writing it.
        {"LiveProcessInAnotherPidNamespace",
         {{"Keeper.save", 0}, {"Keeper.save.tmp.{ended}", 60, false, kWhole, true}},
         {}},
        {"EarlierBuild", {{"Keeper.save", 0}, {"Keeper.save.tmp", 60}}, {}},
        {"FileIsAFolder", {{"Keeper.save", 0, true}, {"Keeper.save.tmp.{ended}", 60}}, {}, false},
        {"NotATemporaryFile",
         {{"Keeper.save", 0},
          {"Keeper.save.tmp.{ended}x", 60},
          {"Keeper.save.tmp.{ended}.bak", 60},
          {"Keeper.save.tmp.{ended}", 60, true}},
         {}},
        {"OtherFilesSaves", {{"Other.save", 0}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        {"SavedAtTheSameTime", {{"Keeper.save", 60}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        // The file damaged from outside, newer than the whole copy a killed save left.
        {"NewerFileDamaged", {{"Keeper.save", 0, false, kDamaged}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        // Two saves cut short in a row: the newer copy is torn.
        {"NewerTemporaryTorn",
         {{"Keeper.save.tmp.{ended}", 3600}, {"Keeper.save.tmp.{ended2}", 0, false, kTorn}},
         {}},
        {"NewerTemporaryTornThenSaved",
         {{"Keeper.save", 0}, {"Keeper.save.tmp.{ended}", 3600}, {"Keeper.save.tmp.{ended2}", 60, false, kTorn}},
         {"Keeper.save.tmp.{ended2}", "Keeper.save.tmp.{ended}"}},
        // Newer files changed from outside that parse, but that the game refuses to load.
        {"NewerFileFailsItsCrc", {{"Keeper.save", 0, false, kCrcFails}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        {"NewerFileIsAnotherPlayers",
         {{"Keeper.save", 0, false, kAnotherPlayers}, {"Keeper.save.tmp.{ended}", 60}},
         {}},
        {"NewerFileAnEmptyObject", {{"Keeper.save", 0, false, kEmptyObject}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        {"NewerFileAnEmptyArray", {{"Keeper.save", 0, false, kEmptyArray}, {"Keeper.save.tmp.{ended}", 60}}, {}},
        {"NewerTemporaryFailsItsCrc",
         {{"Keeper.save.tmp.{ended}", 3600}, {"Keeper.save.tmp.{ended2}", 0, false, kCrcFails}},
         {}},
        // A whole file overtakes older copies whatever they hold.
        {"SavedAfterACopyThatFailsItsCrc",
         {{"Keeper.save", 0}, {"Keeper.save.tmp.{ended}", 60, false, kCrcFails}},
         {"Keeper.save.tmp.{ended}"}},
        // A snapshot is its player's too.
        {"SnapshotSavedAfterwards",
         {{"Keeper.save", 0}, {"Keeper_save_0001.save", 0}, {"Keeper_save_0001.save.tmp.{ended}", 60}},
         {"Keeper_save_0001.save.tmp.{ended}"}},
        {"NewerSnapshotIsAnotherPlayers",
         {{"Keeper.save", 0},
          {"Keeper_save_0001.save", 0, false, kAnotherPlayers},
          {"Keeper_save_0001.save.tmp.{ended}", 60}},
         {}},
    };
    const std::string profile = RealProfileBytes("Keeper");
    const std::string bytesOf[] = {profile,
                                   RandomBytes(600),
                                   profile.substr(0, profile.size() / 2),
                                   WithOneDigitChanged(profile),
                                   RealProfileBytes("Dan"),
                                   "{}",
                                   "[]"};
    const std::string ended = std::to_string(EndedProcess());
    const std::string ended2 = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    const auto named = [&](std::string name) {
        for (const auto& [mark, pid] : {std::pair{"{ended}", ended}, {"{ended2}", ended2}, {"{live}", live}}) {
            const std::size_t at = name.find(mark);
            if (at != std::string::npos) {
                name.replace(at, std::string(mark).size(), pid);
            }
        }
        return name;
    };
    ZAV::Test::CLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        std::vector<std::string> before;
        std::deque<FS::CFileDescriptor> holds; // deque: a descriptor is not moved
        for (const File& file : c.files) {
            const std::string name = named(file.name);
            if (file.folder) {
                fs::create_directories(folder / name);
            } else {
                folder.Write(name, bytesOf[file.bytes]);
            }
            if (file.locked) {
                holds.emplace_back(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC));
                EXPECT_EQ(::flock(holds.back().Get(), LOCK_EX | LOCK_NB), 0);
            }
            fs::last_write_time(folder / name, std::time(nullptr) - file.age);
            before.push_back(name);
        }
        std::vector<std::string> expectedRemoved;
        for (const std::string& name : c.removed) {
            expectedRemoved.push_back((folder / named(name)).string());
        }
        std::vector<std::string> removed;
        for (const FS::Path& path :
             FS::RemoveUnfinishedSavesOfEndedRuns(folder.Path(), ZAV::Profiles::IsReadableProfileCopy)) {
            removed.push_back(path.string());
        }
        EXPECT_EQ(removed, expectedRemoved);
        for (const std::string& name : before) {
            const bool gone = std::find(expectedRemoved.begin(), expectedRemoved.end(),
                                        (folder / name).string()) != expectedRemoved.end();
            EXPECT_EQ(fs::exists(fs::symlink_status(folder / name)), !gone) << name;
        }
        if (!fs::exists(fs::symlink_status(folder / "Keeper.save")) &&
            FS::FindUnfinishedSave(folder / "Keeper.save").empty()) {
            continue;
        }
        bool listed = false;
        for (const FS::Path& listedProfile : ZAV::Profiles::ListProfileFiles(folder.Path())) {
            if (listedProfile.filename() != "Keeper.save") {
                continue;
            }
            listed = true;
            const ZAV::Profiles::SProfileRead read = ZAV::Profiles::ReadProfile(listedProfile, false);
            EXPECT_FALSE(read.copy.empty()) << read.fault;
            EXPECT_EQ(read.tree.get("GameData.Name", ""), "Keeper");
            EXPECT_EQ(read.tree.get("GameData.State.Cellar.lantern", ""), "found");
        }
        EXPECT_EQ(listed, c.comesBack);
    }
}

// What exports killed on the way left in a folder the player owns: the private folders of ended
// runs go with all they hold, and so do those they were still making and the temporary copies of
// the path they were saving; those of live runs, and anything else, stay. A live run holds the
// lock of what it is writing, whatever its process id names here; where there is no lock to
// take, an earlier build's folder (which locked the folder itself) goes by its process id, and a
// folder killed while made, before its lock file, or an empty one of an earlier build, once it is
// an hour old. A folder whose own lock is held is a live run's, and a free lock file counts only
// beside "files" or in a folder of this build's mode, or where the folder's own lock is kept (the
// earlier build held that one): that build worked in the folder itself, where an export may be
// named as the lock file. Where the folder's own lock is not kept (NFS), such a free lock file in
// another mode goes by its process id; a folder of this build's mode without its lock file goes.
TEST(FileSystemLeftovers, PrivateFoldersAndCopiesOfEndedRunsGo)
{
    enum class ELock {
        kNone,
        kFileFree,   // the folder's lock file, which nothing holds
        kFileHeld,   // the folder's lock file, or the copy itself, held by a live run
        kFolderHeld, // the folder itself, held as an earlier build held it
    };
    // What a private folder holds: this build's layout, or an earlier build's, which worked in the
    // folder itself and may have been writing an export named as the lock file; or nothing, in
    // the mode the folder was made with or in the one this build gives it.
    enum class EStaged {
        kInFiles,
        kALockInTheFolder,
        kInFilesBesideAFreeLock,
        kNothing,
        kNothingInThisBuildsMode
    };
    const std::map<EStaged, std::vector<std::string>> stagedFiles = {
        {EStaged::kInFiles, {"files/inner/staged.bin"}},
        {EStaged::kALockInTheFolder, {"lock"}},
        {EStaged::kInFilesBesideAFreeLock, {"files/inner/staged.bin", "lock"}},
        {EStaged::kNothing, {}},
        {EStaged::kNothingInThisBuildsMode, {}},
    };
    struct SCase {
        const char* what;
        std::string name; // "{ended}" and "{live}" stand for process ids
        bool folder;
        bool removed;
        ELock lock = ELock::kNone;
        bool madeLongAgo = false;
        EStaged staged = EStaged::kInFiles;
        bool onNfs = false; // the locks kept as NFS keeps them: none on a folder
    };
    const SCase cases[] = {
        {"PrivateFolderOfAnEndedRun", ".zav-{ended}-Ab12Cd", true, true, ELock::kFileFree},
        {"PrivateFolderOfALiveRun", ".zav-{ended}-Ab12Cd", true, false, ELock::kFileHeld},
        {"PrivateFolderOfAnEndedRunWhoseIdNamesALiveProcess", ".zav-{live}-Ab12Cd", true, true, ELock::kFileFree},
        {"FolderBeingMadeBeforeItsLockFile", ".zav-new-{ended}-Ab12Cd", true, false},
        {"FolderBeingMadeAndLocked", ".zav-new-{ended}-Ab12Cd", true, false, ELock::kFileHeld},
        {"FolderBeingMadeByAnEndedRun", ".zav-new-{live}-Ab12Cd", true, true, ELock::kFileFree},
        {"FolderKilledBeforeItsLockFileLongAgo", ".zav-new-{live}-Ab12Cd", true, true, ELock::kNone, true},
        {"EarlierBuildsFolderOfAnEndedRun", ".zav-{ended}-Ab12Cd", true, true},
        {"EarlierBuildsFolderOfALiveRun", ".zav-{live}-Ab12Cd", true, false},
        {"EarlierBuildsFolderOfALiveRunInAnotherPidNamespace", ".zav-{ended}-Ab12Cd", true, false,
         ELock::kFolderHeld},
        {"EarlierBuildsFolderOfALiveRunInAnotherPidNamespaceStagingALock", ".zav-{ended}-Ab12Cd", true, false,
         ELock::kFolderHeld, false, EStaged::kALockInTheFolder},
        // On NFS, where the earlier build held no lock at all.
        {"EarlierBuildsFolderOfALiveRunStagingALock", ".zav-{live}-Ab12Cd", true, false, ELock::kNone, false,
         EStaged::kALockInTheFolder, true},
        {"EarlierBuildsFolderOfALiveRunStagingALockAsTheFirstOfItsPidNamespace", ".zav-1-Ab12Cd", true, false,
         ELock::kNone, false, EStaged::kALockInTheFolder, true},
        {"EarlierBuildsFolderOfAnEndedRunStagingALock", ".zav-{ended}-Ab12Cd", true, true, ELock::kNone, false,
         EStaged::kALockInTheFolder},
        {"FolderWithoutFilesWhoseLockFileIsHeld", ".zav-{ended}-Ab12Cd", true, false, ELock::kFileHeld, false,
         EStaged::kALockInTheFolder},
        {"PrivateFolderWhoseFolderIsHeld", ".zav-{ended}-Ab12Cd", true, false, ELock::kFolderHeld, false,
         EStaged::kInFilesBesideAFreeLock},
        // This build's run killed between its folder's name and "files", or after "files" went,
        // or after its lock file went too.
        {"FolderOfThisBuildHoldingOnlyItsFreeLock", ".zav-{live}-Ab12Cd", true, true, ELock::kFileFree, false,
         EStaged::kNothingInThisBuildsMode},
        {"FolderOfThisBuildHoldingOnlyItsFreeLockOnNfs", ".zav-1-Ab12Cd", true, true, ELock::kFileFree, false,
         EStaged::kNothingInThisBuildsMode, true},
        {"FolderOfThisBuildHoldingOnlyItsHeldLock", ".zav-{ended}-Ab12Cd", true, false, ELock::kFileHeld, false,
         EStaged::kNothingInThisBuildsMode},
        {"EmptyFolderOfThisBuild", ".zav-1-Ab12Cd", true, true, ELock::kNone, false,
         EStaged::kNothingInThisBuildsMode, true},
        {"EmptyFolderOfThisBuildWhoseFolderIsHeld", ".zav-1-Ab12Cd", true, false, ELock::kFolderHeld, false,
         EStaged::kNothingInThisBuildsMode},
        // The build before this mode, or a file system that keeps none: where the folder's own
        // lock is kept, a free lock file tells.
        {"FolderHoldingOnlyAFreeLock", ".zav-1-Ab12Cd", true, true, ELock::kFileFree, false, EStaged::kNothing},
        {"FolderHoldingOnlyAFreeLockOnNfs", ".zav-1-Ab12Cd", true, false, ELock::kFileFree, false,
         EStaged::kNothing, true},
        {"FolderOfAnEndedRunHoldingOnlyAFreeLockOnNfs", ".zav-{ended}-Ab12Cd", true, true, ELock::kFileFree, false,
         EStaged::kNothing, true},
        // Empty in the mode it was made with: a run killed after its lock file went, or an earlier
        // build's folder between its making and its lock (or, on NFS, before its first file).
        {"EmptyFolderOfAnEndedRun", ".zav-{ended}-Ab12Cd", true, true, ELock::kNone, false, EStaged::kNothing},
        {"EmptyFolderJustMade", ".zav-{live}-Ab12Cd", true, false, ELock::kNone, false, EStaged::kNothing},
        {"EmptyFolderJustMadeAsTheFirstOfItsPidNamespace", ".zav-1-Ab12Cd", true, false, ELock::kNone, false,
         EStaged::kNothing, true},
        {"EmptyFolderLeftLongAgo", ".zav-{live}-Ab12Cd", true, true, ELock::kNone, true, EStaged::kNothing},
        {"EmptyFolderLeftLongAgoAsTheFirstOfItsPidNamespace", ".zav-1-Ab12Cd", true, true, ELock::kNone, true,
         EStaged::kNothing, true},
        {"EmptyFolderLeftLongAgoWhoseFolderIsHeld", ".zav-1-Ab12Cd", true, false, ELock::kFolderHeld, true,
         EStaged::kNothing},
        {"FolderOfAnEarlierBuildWithoutProcess", ".zav-Ab12Cd", true, false},
        {"AFileNamedAsAPrivateFolder", ".zav-{ended}-Ab12Cd", false, false},
        {"AnotherRandomPart", ".zav-{ended}-Ab12", true, false},
        {"CopyOfAnEndedRun", "poster.jpg.tmp.{ended}", false, true},
        {"CopyOfALiveRun", "poster.jpg.tmp.{ended}", false, false, ELock::kFileHeld},
        {"CopyOfAnEndedRunWhoseIdNamesALiveProcess", "poster.jpg.tmp.{live}", false, true},
        {"CopyOfAnEarlierBuild", "poster.jpg.tmp", false, false},
        {"CopyOfAnotherFile", "other.jpg.tmp.{ended}", false, false},
        {"NotACopy", "poster.jpg.tmp.{ended}x", false, false},
        {"AFolderNamedAsACopy", "poster.jpg.tmp.{ended}", true, false},
    };
    const std::string ended = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        std::string name = c.name;
        for (const auto& [mark, pid] : {std::pair{"{ended}", ended}, {"{live}", live}}) {
            if (const std::size_t at = name.find(mark); at != std::string::npos)
                name.replace(at, std::string(mark).size(), pid);
        }
        std::optional<ZAV::Test::CNfsLockRule> nfs;
        if (c.onNfs)
            nfs.emplace();
        if (c.folder) {
            fs::create_directories(folder / name);
            for (const std::string& staged : stagedFiles.at(c.staged))
                folder.Write(name + "/" + staged, "half");
            if (c.staged == EStaged::kNothingInThisBuildsMode) {
                ASSERT_EQ(::chmod((folder / name).c_str(), FS::kPrivateFolderMode), 0);
            }
        } else {
            folder.Write(name, "half");
        }
        FS::Path locked = folder / name;
        if (c.lock == ELock::kFileFree || (c.lock == ELock::kFileHeld && c.folder))
            locked = folder.Write(name + "/" + std::string(FS::kPrivateFolderLock), "");
        // Another open file stands for the live run: the locks of two opens exclude each other as
        // those of two processes do.
        const FS::CFileDescriptor held(c.lock == ELock::kFileHeld || c.lock == ELock::kFolderHeld
                                           ? ::open(locked.c_str(), O_RDONLY | O_CLOEXEC)
                                           : -1);
        if (held.Get() >= 0) {
            ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);
        }
        if (c.madeLongAgo)
            fs::last_write_time(folder / name, std::time(nullptr) - 2 * 3600);
        std::vector<FS::Path> removed = FS::RemovePrivateFoldersOfEndedRuns(folder.Path());
        for (const FS::Path& copy : FS::RemoveTemporaryCopiesOfEndedRuns(folder / "poster.jpg"))
            removed.push_back(copy);
        EXPECT_EQ(Names(removed),
                  c.removed ? std::vector<std::string>{(folder / name).string()} : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(folder / name), !c.removed);
    }
}

// What tells a live run's private folder and save in progress from an ended run's, whatever PID
// namespace either runs in: each holds its lock while it is its own, and lets it go after. The
// private folder's lock is a file in it, beside the folder its holder works in, so no name the
// holder gives meets it; the run holds the folder's own lock too, the one an earlier build's
// clean-up tries.
TEST(FileSystemLeftovers, ARunHoldsTheLockOfItsPrivateFolderAndOfTheSaveItWrites)
{
    CTempFolder folder;
    const auto lockedElsewhere = [](const FS::Path& path) {
        const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool locked = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (other >= 0)
            ::close(other);
        return locked;
    };
    FS::Path made;
    {
        const FS::CPrivateTemporaryFolder live(folder.Path());
        made = live.Folder().parent_path();
        EXPECT_EQ(made.parent_path(), folder.Path());
        EXPECT_TRUE(FS::IsPrivateFolderName(made.filename().string()));
        EXPECT_EQ(Listing(folder), std::vector<std::string>{made.filename().string()});
        EXPECT_TRUE(lockedElsewhere(made / std::string(FS::kPrivateFolderLock)));
        EXPECT_TRUE(ZAV::Test::IsFolderHeldForEarlierBuild(made));
        EXPECT_TRUE(fs::is_empty(live.Folder()));
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(folder.Path()));

    static FS::Path saved;
    static bool lockedWhileWritten = false;
    saved = folder / "notes.txt";
    const FS::SaveWriteCall previous = FS::SetSaveWriteCall([](int fd, const void* data, std::size_t size) {
        const int other = ::open(FS::TemporarySavePath(saved).c_str(), O_RDONLY | O_CLOEXEC);
        lockedWhileWritten = other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (other >= 0)
            ::close(other);
        return ::write(fd, data, size);
    });
    FS::SaveStringToFile(saved, "notes");
    FS::SetSaveWriteCall(previous);
    EXPECT_TRUE(lockedWhileWritten);
    EXPECT_EQ(folder.Read("notes.txt"), "notes");
    EXPECT_FALSE(lockedElsewhere(saved));
}

// A clean-up that judges a folder being made holds that folder's own lock for a moment; one
// stopped while it does (a debugger) holds it for good. The making waits for it as long as an
// export waits for any lock, and no longer: then it fails with its line and leaves nothing. A lock
// let go before that is taken, and the folder made. The wait's clock runs a second a reading, and
// the stopped clean-up is another open file of this process, taken on the folder's first try.
namespace StoppedCleanUp {

FS::Path within;
std::optional<FS::CFileDescriptor> holder;
int secondsHeld = 0; // when the clean-up lets go; 0: never
int readings = 0;
bool waitedWithoutBound = false;

bool IsFolderBeingMade(int fd)
{
    const FS::Path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
    return opened.parent_path() == within && opened.filename().string().starts_with(FS::kNewPrivateFolderStart);
}

int Lock(int fd, int operation)
{
    if (!holder && IsFolderBeingMade(fd)) {
        holder.emplace(
            ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ::flock(holder->Get(), LOCK_EX);
    }
    // A wait without a bound would last for good: it is refused, and noted.
    if ((operation & LOCK_NB) == 0 && holder && holder->Get() >= 0 && IsFolderBeingMade(fd)) {
        waitedWithoutBound = true;
        errno = EWOULDBLOCK;
        return -1;
    }
    return ::flock(fd, operation);
}

std::chrono::steady_clock::time_point Now()
{
    if (++readings == secondsHeld)
        holder.emplace(-1);
    return std::chrono::steady_clock::time_point() + std::chrono::seconds(readings);
}

} // namespace StoppedCleanUp

TEST(FileSystemPrivateFolders, AFolderHeldByAStoppedCleanUpIsWaitedForAsLongAsAnyExportsLockAndNoLonger)
{
    struct SCase {
        const char* what;
        int secondsHeld;
        bool made;
    };
    const SCase cases[] = {
        {"LetGoWithinTheBound", 29, true},
        {"HeldForGood", 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFolder folder;
        StoppedCleanUp::within = folder.Path();
        StoppedCleanUp::holder.reset();
        StoppedCleanUp::secondsHeld = c.secondsHeld;
        StoppedCleanUp::readings = 0;
        StoppedCleanUp::waitedWithoutBound = false;
        const FS::LockCall previousLock = FS::SetLockCall(&StoppedCleanUp::Lock);
        const FS::LockClockCall previousClock = FS::SetLockClockCall(&StoppedCleanUp::Now);
        std::string thrown;
        try {
            const FS::CPrivateTemporaryFolder made(folder.Path());
            EXPECT_TRUE(ZAV::Test::IsFolderHeldForEarlierBuild(made.Folder().parent_path()));
        } catch (const ZAV::ZAVException& error) {
            thrown = error.what();
        }
        FS::SetLockCall(previousLock);
        FS::SetLockClockCall(previousClock);
        StoppedCleanUp::holder.reset();
        EXPECT_FALSE(StoppedCleanUp::waitedWithoutBound)
            << "the making waited for the folder's lock without a bound";
        if (c.made) {
            EXPECT_EQ(thrown, "");
            EXPECT_EQ(StoppedCleanUp::readings, c.secondsHeld);
        } else {
            EXPECT_THAT(thrown, MatchesRegex(Located("Unable to make a private temporary folder in " +
                                                     folder.Path().string() +
                                                     ": another process has held its lock for more than 30 "
                                                     "seconds\\.")));
            // Given up once the bound had passed, not before.
            EXPECT_GE(StoppedCleanUp::readings, 31);
            EXPECT_LE(StoppedCleanUp::readings, 33);
        }
        EXPECT_TRUE(fs::is_empty(folder.Path()));
    }
}

// Folders are made as spelled, and those made go again, the latest first and only while empty,
// unless the change is kept.
TEST(FileSystemFolders, MadeFoldersGoAgainUnlessKept)
{
    CTempFolder folder;
    fs::create_directories(folder / "extras");
    {
        FS::CMadeFolders made;
        made.Make(folder / "Extras/art/deep", "poster.png");
        made.Make(folder / "kept", "poster.png");
        EXPECT_TRUE(fs::is_directory(folder / "Extras/art/deep"));
        folder.Write("kept/mine.txt", "the player's, put there meanwhile");
    }
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"extras", "kept"}));
    {
        FS::CMadeFolders made;
        made.Make(folder / "Extras/art", "poster.png");
        made.Keep();
    }
    EXPECT_TRUE(fs::is_directory(folder / "Extras/art"));

    folder.Write("old/file", "in the way");
    FS::CMadeFolders made;
    EXPECT_THAT(ThrownMessage([&] { made.Make(folder / "old/file/below", "x.png"); }),
                MatchesRegex(Located("x\\.png - can't create folder .*/old/file: File exists")));
    EXPECT_EQ(folder.Read("old/file"), "in the way");
}

TEST(FileSystemSaving, UnreadableFileIsMovedAsideNotOverwritten)
{
    CTempFolder folder;
    folder.Write("state.json", "{ broken");
    EXPECT_EQ(FS::MoveAsideUnreadable(folder / "state.json"), folder / "state.json.bad");
    EXPECT_EQ(folder.Read("state.json.bad"), "{ broken");
    EXPECT_FALSE(folder.Has("state.json"));
    EXPECT_TRUE(FS::MoveAsideUnreadable(folder / "state.json").empty());
}

TEST(FileSystemSaving, OlderUnreadableCopiesAreKeptAndTheNextIsNumbered)
{
    CTempFolder folder;
    folder.Write("state.json.bad", "oldest");
    folder.Write("state.json.bad.1", "older");
    folder.Write("state.json", "{ newest");
    EXPECT_EQ(FS::MoveAsideUnreadable(folder / "state.json"), folder / "state.json.bad.2");
    EXPECT_EQ(folder.Read("state.json.bad"), "oldest");
    EXPECT_EQ(folder.Read("state.json.bad.1"), "older");
    EXPECT_EQ(folder.Read("state.json.bad.2"), "{ newest");
}

// A disk that fills up after a few bytes of any write.
ssize_t FillingDiskWrite(int fd, const void* data, std::size_t size)
{
    if (size > 8)
        return ::write(fd, data, 8);
    errno = ENOSPC;
    return -1;
}

// The file saved anew with pieces, in their order, and not flushed; a failed write leaves the
// file as it was.
TEST(FileSystemSaving, SavingUnflushedWritesThePiecesInOrderOrLeavesTheFile)
{
    std::string bytes(200 * 1024 + 3, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    const std::string_view all(bytes);
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{70000}, bytes.size()}) {
        SCOPED_TRACE(cut);
        CTempFolder folder;
        folder.Write("Log.log", "before");
        FS::SaveUnflushed(folder / "Log.log", {all.substr(0, cut), all.substr(cut)});
        EXPECT_TRUE(folder.Read("Log.log") == bytes);
        EXPECT_EQ(Listing(folder), std::vector<std::string>{"Log.log"});
    }

    CTempFolder folder;
    folder.Write("Log.log", bytes);
    const FS::SaveWriteCall previous = FS::SetSaveWriteCall(&FillingDiskWrite);
    EXPECT_THAT(ThrownMessage([&] { FS::SaveUnflushed(folder / "Log.log", {all.substr(10)}); }),
                HasSubstr("Can't write file"));
    FS::SetSaveWriteCall(previous);
    EXPECT_TRUE(folder.Read("Log.log") == bytes);
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"Log.log"});
}

TEST(FileSystemSaving, SaveIntoAMissingFolderThrowsAndKeepsNothing)
{
    CTempFolder folder;
    EXPECT_THAT(
        ThrownMessage([&] { FS::SaveStringToFile(folder / "no/file.json", "{}"); }),
        MatchesRegex(Located(
            "Error\\. Can't open file for writing .*file\\.json\\.tmp\\.[0-9]+: No such file or directory")));
}

TEST(FileSystemTime, TextsHaveTheirFixedShapes)
{
    EXPECT_THAT(ZAV::GetTimeString(), MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"));
    EXPECT_THAT(ZAV::GetDateString(), MatchesRegex("[0-3][0-9]\\.[01][0-9]\\.[0-9]{4}"));
    EXPECT_THAT(ZAV::GetDateTimeString(), MatchesRegex("[0-9.]{10} [0-9:]{8}"));
    EXPECT_GE(ZAV::GetHardwareConcurrency(), 1u);
}

// A program shipped as a ".zip" made on Windows: its entries carry no file mode at all.
void WriteProgramArchive(const fs::path& archive, const std::string& program, const std::string& script)
{
    nrePackWriter writer(archive, "");
    ASSERT_TRUE(writer.AddEntry(program, script.data(), script.size()));
    ASSERT_TRUE(writer.Close());
}

TEST(FileSystemRun, AProgramShippedAsAZipRunsAndItsResultReachesTheCaller)
{
    CTempFolder folder;
    const std::string ran = (folder / "ran.txt").string();
    WriteProgramArchive(folder / "setup.zip", "setup", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n");
    EXPECT_TRUE(FS::RunFile(folder / "setup.zip", ran + " \"two words\""));
    EXPECT_EQ(folder.Read("ran.txt"), ran + "|two words|");

    struct Case {
        const char* name;
        const char* archive;
        const char* program;
        const char* script;
        const char* logged;
    };
    for (const Case& c :
         {Case{"ProgramMissingFromTheArchive", "other.zip", "unrelated", "#!/bin/sh\n", " - can't run: "},
          {"ProgramFails", "failing.zip", "failing", "#!/bin/sh\nexit 3\n", " - ended with status 3"},
          {"ProgramIsNoProgram", "garbage.zip", "garbage",
           "\x7f"
           "ELF garbage",
           " - can't run: "}}) {
        SCOPED_TRACE(c.name);
        WriteProgramArchive(folder / c.archive, c.program, c.script);
        const ZAV::Test::CLogCapture log;
        EXPECT_FALSE(FS::RunFile(folder / c.archive, ""));
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

// Names in the archive are placed as spelled; where they can't all be placed, the archive runs
// nothing, and the caller hears false with one line of the engine's own, never an exception.
TEST(FileSystemRun, NamesInTheArchiveThatMeetRunNothing)
{
    CTempFolder folder;
    const std::string ran = (folder / "ran.txt").string();
    const std::string script = "#!/bin/sh\necho ran > \"$1\"\n";
    struct SCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> more;
        bool runs;
    };
    const SCase cases[] = {
        {"LetterCaseOnly",
         {{"Read.me", "1"}, {"read.ME", "2"}, {"case/README.txt", "3"}, {"CASE/readme.txt", "4"}},
         true},
        {"AFolderAndAFile", {{"a", "file"}, {"a/b.txt", "inside"}}, false},
        {"TheProgramTwice", {{"setup", "#!/bin/sh\n"}}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder / "ran.txt");
        {
            nrePackWriter writer(folder / "setup.zip", "");
            ASSERT_TRUE(writer.AddEntry("setup", script.data(), script.size()));
            for (const auto& [name, content] : c.more)
                ASSERT_TRUE(writer.AddEntry(name, content.data(), content.size()));
            ASSERT_TRUE(writer.Close());
        }
        const ZAV::Test::CLogCapture log;
        bool result = !c.runs;
        EXPECT_NO_THROW(result = FS::RunFile(folder / "setup.zip", ran));
        EXPECT_EQ(result, c.runs) << log.Text();
        EXPECT_EQ(folder.Has("ran.txt"), c.runs);
        if (!c.runs) {
            const std::string text = log.Text();
            EXPECT_THAT(text, HasSubstr("setup.zip - not run: "));
            EXPECT_THAT(text, HasSubstr(" - these names meet: "));
            EXPECT_EQ(Occurrences(text, "Error:"), 1) << text;
            EXPECT_EQ(Occurrences(text, "Warning:"), 0) << text;
        }
    }
}

// A program whose archived copy is damaged (its bytes no longer match the checksum the archive
// states; a cut deflate stream fails the same check, see ArchiveHelpers) is never run.
TEST(FileSystemRun, AProgramDamagedInItsArchiveIsNotRun)
{
    CTempFolder folder;
    const std::string ran = (folder / "ran.txt").string();
    const std::string script = "#!/bin/sh\necho ran > \"$1\"\nexit 0\n# the end of the program\n";
    zipFile zip = zipOpen64((folder / "setup.zip").c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zip, "setup", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    zipWriteInFileInZip(zip, script.data(), static_cast<unsigned>(script.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    std::string bytes = folder.Read("setup.zip");
    const std::size_t end = bytes.find("# the end");
    ASSERT_NE(end, std::string::npos);
    bytes[end] = 'X';
    folder.Write("setup.zip", bytes);
    const ZAV::Test::CLogCapture log;
    EXPECT_FALSE(FS::RunFile(folder / "setup.zip", ran));
    EXPECT_TRUE(log.Contains("setup.zip - not run: setup - archived file is damaged")) << log.Text();
    EXPECT_FALSE(folder.Has("ran.txt"));
}

} // namespace
