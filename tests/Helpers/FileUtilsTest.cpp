/*
 * Tests the file helpers that read a resource from a loose file on disk or, failing that, from an
 * attached pack, and that copy and run resources, probe folders for writing, and save and load
 * JSON trees. The FileUtils fixture makes a temporary folder the current folder, writes a
 * password-protected pack with three entries into it and attaches that pack to a platform
 * instance, so a relative path in its tests resolves against both the disk and the pack. Its
 * destructor releases the instance and restores the previous current folder. The JsonFiles fixture
 * gives only a temporary folder; its tests cover saves that swap a new file in by renaming,
 * temporary copies and failure results.
 */
#include "Helpers/FileUtils.h"
#include "Helpers/Log.h"

#include "Strings/StringUtils.h"
#include "core/NRE.h"
#include "core/nrePackWriter.h"
#include "src/ZAVException.h"
#include "support/ForkedChild.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

namespace {

using namespace ZAV;
using namespace ZAV::Test;
using boost::property_tree::ptree;

// The password the pack is written and attached with; one test reattaches the same pack under
// another password to make packed reads fail.
const std::string kPassword = "pack password";

// Counts occurrences of part in text, overlapping ones included, because each search restarts one
// byte after the last match: Count("aaa", "aa") is 2. Tests use it to prove that a fault line is
// logged exactly once.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A program folder that is also the current folder, and the process's platform instance over
// it with one pack attached.
class FileUtils : public ::testing::Test {
protected:
    // Members initialise in declaration order, so folder_ already exists here, and previousFolder_
    // is read before the current folder is moved into it.
    FileUtils() : previousFolder_(FS::GetCurrentPath())
    {
        FS::SetCurrentPath(folder_.Path());
        {
            // The writer lives in its own block so it is closed and destroyed before the pack is
            // attached. The entries are a file that one test also places on disk, a file found
            // only in the pack, and a shell script that RunFile must run from a copy.
            nrePackWriter writer(folder_ / "data.pak", kPassword);
            writer.Add("textures/wood.txt", "packed wood");
            writer.Add("packed/only.txt", "only in the pack");
            writer.Add("tools/helper", "#!/bin/sh\necho \"$@\" > helper-ran.txt\n");
            writer.Close();
        }
        // The instance from NRE_Create is released in the destructor with System_Release, before
        // the previous current folder is restored.
        nre_ = NRE_Create();
        nre_->Resource_AttachPack(ToWideString((folder_ / "data.pak").string()), kPassword);
    }
    ~FileUtils() override
    {
        nre_->System_Release();
        // The destructor body runs before any member is destroyed, so the current folder leaves
        // folder_ before folder_ goes away.
        FS::SetCurrentPath(previousFolder_);
    }

    // Reads through LoadFileToString, which takes the disk copy first and then the pack; a missing
    // file reads as an empty string.
    std::string Load(const std::string& path) { return LoadFileToString(FS::Path(path)); }

    CTempFolder folder_;
    boost::filesystem::path previousFolder_;
    CHeadlessPlatform platform_{folder_.Path()};
    NRE* nre_ = nullptr;
};

// A loose copy on disk shadows the packed entry at the same path, and once it is removed the next
// load falls through to the pack.
TEST_F(FileUtils, DiskCopyWinsAndThePackedOneAppearsWhenItIsGone)
{
    folder_.Write("textures/wood.txt", "loose wood");
    EXPECT_EQ(Load("textures/wood.txt"), "loose wood");
    FS::RemoveFile(folder_ / "textures/wood.txt");
    EXPECT_EQ(Load("textures/wood.txt"), "packed wood");
}

// On failure LoadFileToMemory leaves *size alone, so the 77 set beforehand must survive; the log
// line is matched exactly as written.
TEST_F(FileUtils, MissingFileGivesNullAndAnErrorWithoutTouchingTheSize)
{
    CLogCapture log;
    uint64_t size = 77;
    EXPECT_EQ(LoadFileToMemory(FS::Path("nowhere.txt"), &size), nullptr);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(Load("nowhere.txt"), "");
    EXPECT_TRUE(log.Contains("Error:   Error. nowhere.txt file doesn't exists."));
}

// A wrong password leaves the entry listed but unreadable, which is a different failure from a
// missing file and has a log line of its own.
TEST_F(FileUtils, UnreadablePackedFileGivesNullAndAnError)
{
    nre_->Resource_RemoveAllPacks();
    nre_->Resource_AttachPack(ToWideString((folder_ / "data.pak").string()), "not the password");
    CLogCapture log;
    EXPECT_EQ(LoadFileToMemory(FS::Path("packed/only.txt"), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Error. Can't open file from pack for reading packed/only.txt"));
}

// With no pack attached, a path that lived only in the pack must give nullptr rather than throw.
TEST_F(FileUtils, DetachedPackIsAFailedReadNotAnException)
{
    nre_->Resource_RemoveAllPacks();
    EXPECT_EQ(LoadFileToMemory(FS::Path("packed/only.txt"), nullptr), nullptr);
}

// raw is whether the file is on disk and anywhere is whether it is on disk or in the pack. The
// upper-case spelling with a backslash still finds the packed entry through both pack-aware
// checks.
TEST_F(FileUtils, ExistenceTestsTellDiskFromPack)
{
    struct Case {
        const char* path;
        bool raw;
        bool anywhere;
    };
    folder_.Write("loose.txt", "x");
    for (const Case& c : {Case{"packed/only.txt", false, true},
                          {"loose.txt", true, true},
                          {"nowhere.txt", false, false},
                          {"PACKED\\ONLY.TXT", false, true}}) {
        EXPECT_EQ(IsFileExistsRaw(c.path), c.raw) << c.path;
        EXPECT_EQ(FS::IsFileExists(c.path), c.anywhere) << c.path;
        EXPECT_EQ(ExistsOnDiskOrInPack(FS::Path(c.path)), c.anywhere) << c.path;
    }
}

// Copies to a disk target from either source. A missing source returns false, creates no target
// and logs a located line, which is matched only on the text around its line number.
TEST_F(FileUtils, CopyResourceFileCopiesFromDiskOrPack)
{
    folder_.Write("loose.txt", "loose");
    EXPECT_TRUE(CopyResourceFile(FS::Path("loose.txt"), folder_ / "copy1.txt"));
    EXPECT_TRUE(CopyResourceFile(FS::Path("packed/only.txt"), folder_ / "copy2.txt"));
    EXPECT_EQ(folder_.Read("copy1.txt"), "loose");
    EXPECT_EQ(folder_.Read("copy2.txt"), "only in the pack");

    CLogCapture log;
    EXPECT_FALSE(CopyResourceFile(FS::Path("nowhere.txt"), folder_ / "copy3.txt"));
    EXPECT_FALSE(folder_.Has("copy3.txt"));
    EXPECT_TRUE(log.Contains("FileUtilities("));
    EXPECT_TRUE(log.Contains("): nowhere.txt - source file doesn't exists."));
}

// An export whose target cannot be written is an error line and a false answer, as a missing
// source is: never an exception into the script that exported.
TEST_F(FileUtils, CopyResourceFileToATargetThatCannotBeWrittenIsAnErrorLine)
{
    // kept.txt gives Exports content that must survive the failed copies, and loose.txt is a file
    // that a later case treats as a folder.
    folder_.Write("loose.txt", "loose");
    folder_.Write("Exports/kept.txt", "kept");
    struct Case {
        const char* name;
        std::string from;
        FS::Path to;
        std::string line;
    };
    // The targets are an existing folder, and a path under loose.txt, which is a file; each target
    // is tried with a loose source and with a packed source.
    const Case cases[] = {
        {"loose file onto a folder", "loose.txt", folder_ / "Exports",
         "the target " + FS::ToString(folder_ / "Exports") + " is a folder."},
        {"packed file onto a folder", "packed/only.txt", folder_ / "Exports", "is a folder."},
        {"into a folder that is a file", "loose.txt", folder_ / "loose.txt" / "copy.txt", "not copied to"},
        {"packed into a folder that is a file", "packed/only.txt", folder_ / "loose.txt" / "copy.txt",
         "not copied to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        bool copied = true;
        // copied starts as true, so if the call threw and left it unchanged, the next check would
        // fail as well.
        EXPECT_NO_THROW(copied = CopyResourceFile(FS::Path(c.from), c.to));
        EXPECT_FALSE(copied);
        EXPECT_TRUE(log.Contains(c.line));
    }
    EXPECT_EQ(folder_.Read("Exports/kept.txt"), "kept");
    EXPECT_EQ(folder_.Read("loose.txt"), "loose");
}

// Each case gives the expected count of absolute, space and case lines. A path with two faults,
// such as /opt/my game/a.png, must log each fault once, and Count is used rather than Contains so
// that a duplicated line fails.
TEST_F(FileUtils, ValidateResourcePathReportsEachFaultOnce)
{
    folder_.Write("Textures/wood.png", "pixels");
    struct Case {
        std::string path;
        size_t absolute;
        size_t spaces;
        size_t caseFaults;
    };
    for (const Case& c : {Case{"/opt/my game/a.png", 1, 1, 0},
                          {"C:\\data\\x.png", 1, 0, 0},
                          {"Textures/wood.png", 0, 0, 0},
                          {"Textures/Wood.png", 0, 0, 1},
                          {"textures/wood.png", 0, 0, 0},
                          {"Textures\\WOOD.png", 0, 0, 1},
                          {"packed/only.txt", 0, 0, 0},
                          {"my textures/a.png", 0, 1, 0}}) {
        CLogCapture log;
        ValidateResourcePath(FS::Path(c.path), true);
        const std::string text = log.Text();
        EXPECT_EQ(Count(text, " - file path is absolute."), c.absolute) << c.path;
        EXPECT_EQ(Count(text, " - file path contains space(s)."), c.spaces) << c.path;
        EXPECT_EQ(Count(text, " - file path is not case sensitive."), c.caseFaults) << c.path;
    }
}

// With false as the second argument the case check is skipped, so a mismatch like the ones
// reported above stays silent.
TEST_F(FileUtils, CaseCheckIsSkippedWhenNotAsked)
{
    folder_.Write("Textures/wood.png", "pixels");
    CLogCapture log;
    ValidateResourcePath(FS::Path("Textures/WOOD.png"), false);
    EXPECT_FALSE(log.Contains("not case sensitive"));
}

// EnsureFolderExists creates every missing level and returns the folder it was given.
TEST_F(FileUtils, EnsureFolderExistsCreatesEveryLevel)
{
    EXPECT_EQ(EnsureFolderExists(folder_ / "a/b/c"), folder_ / "a/b/c");
    EXPECT_TRUE(boost::filesystem::is_directory(folder_ / "a/b/c"));
}

// The probe writes a file to find out whether the folder is writable and must remove it
// afterwards; a folder that does not exist answers false.
TEST_F(FileUtils, WritableFolderProbeLeavesNothingBehind)
{
    boost::filesystem::create_directory(folder_ / "probe");
    EXPECT_TRUE(IsFolderWritable(folder_ / "probe"));
    EXPECT_TRUE(boost::filesystem::is_empty(folder_ / "probe"));
    EXPECT_FALSE(IsFolderWritable(folder_ / "missing"));
}

// Every process counts its temporary names from 0: two copies of the game starting together
// probe the same folder under the same names, and neither may take the other's file.
TEST_F(FileUtils, TheWriteProbeNeverTouchesAnotherProcesssProbeAndSaysWhyItFails)
{
    // The next temporary name is split at its first underscore into a prefix and a number, so the
    // files made below carry the names this process's following probes would use.
    boost::filesystem::create_directory(folder_ / "probe");
    const std::string name = FS::MakeTemporaryName().string();
    const std::string prefix = name.substr(0, name.find('_') + 1);
    const int number = std::stoi(name.substr(prefix.size()));
    // Files under the next three names, as a second process starting at the same time would leave
    // them.
    for (int next = 1; next <= 3; ++next)
        folder_.Write("probe/" + prefix + std::to_string(number + next), "another process's probe");

    // An empty answer means writable. The three foreign files must remain unchanged, and the
    // probe's own file must be gone, leaving exactly three entries.
    EXPECT_EQ(FolderWriteFailure(folder_ / "probe"), "");
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(folder_ / "probe"),
                            boost::filesystem::directory_iterator()),
              3);
    for (int next = 1; next <= 3; ++next)
        EXPECT_EQ(folder_.Read("probe/" + prefix + std::to_string(number + next)), "another process's probe");
    // For a missing folder the answer is the system's error text from the failed write.
    EXPECT_EQ(FolderWriteFailure(folder_ / "missing"), "No such file or directory");
}

// A start killed between its probe and the probe's removal leaves the probe for good; the next
// start removes it, and only what can be nothing else.
TEST_F(FileUtils, LeftoverWriteProbesAreRemovedAndNothingElse)
{
    const std::string name = FS::MakeTemporaryName().string();
    const std::string prefix = name.substr(0, name.find('_') + 1);
    struct Case {
        std::string name;
        const char* bytes; // nullptr: a folder
        bool removed;
    };
    // Only a regular file whose name is the prefix followed by a number, and whose bytes are a
    // leading part of "write test", counts as a leftover, so the whole, empty and shortened ones
    // are removed. Other bytes, longer text, a folder, a non-numeric suffix and an unrelated name
    // all stay.
    const Case cases[] = {
        {prefix + "0", "write test", true},
        {prefix + "1", "", true},
        {prefix + "2", "writ", true},
        {prefix + "3", "a player's", false},
        {prefix + "4", "write test, and more", false},
        {prefix + "5", nullptr, false},
        {prefix + "x", "write test", false},
        {"notes.txt", "write test", false},
    };
    for (const Case& c : cases) {
        if (c.bytes)
            folder_.Write("probed/" + c.name, c.bytes);
        else
            boost::filesystem::create_directories(folder_ / "probed" / c.name);
    }
    // A symbolic link with a probe name points at a leftover that is about to be removed. It must
    // stay, and is checked with is_symlink because exists would follow it to the removed target.
    boost::filesystem::create_symlink(folder_ / "probed" / (prefix + "0"), folder_ / "probed" / (prefix + "6"));

    std::vector<std::string> removed;
    for (const FS::Path& path : RemoveLeftoverWriteProbes(folder_ / "probed"))
        removed.push_back(path.filename().string());
    // Sorted because the order in which the folder is listed is not fixed.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{prefix + "0", prefix + "1", prefix + "2"}));
    for (const Case& c : cases)
        EXPECT_EQ(boost::filesystem::exists(folder_ / "probed" / c.name), !c.removed) << c.name;
    EXPECT_TRUE(boost::filesystem::is_symlink(folder_ / "probed" / (prefix + "6")));
}

// The superuser writes into any folder: run as root, the probe is made as the unprivileged user
// "nobody", in a child of its own that owns the folder and may only read it.
TEST_F(FileUtils, ReadOnlyFolderIsNotWritable)
{
    // The folder may only be read and searched by its owner, and outside root this alone makes the
    // probe fail.
    const FS::Path locked = folder_ / "locked";
    boost::filesystem::create_directory(locked);
    chmod(locked.c_str(), S_IRUSR | S_IXUSR);
    // RunInChild runs the lambda in a separate process, so the identity change below never reaches
    // the test process; an empty report means the check passed.
    const std::string report = RunInChild([&] {
        constexpr uid_t kNobody = 65534;
        // As root, the folder is given to nobody and its parent is opened for search by others.
        // Then the supplementary groups, the group and the user are dropped in that order, because
        // after setuid the process may no longer change its groups. Any failing step reports
        // errno's text.
        if (::geteuid() == 0 &&
            (::chown(locked.c_str(), kNobody, kNobody) != 0 || ::chmod(folder_.Path().c_str(), 0711) != 0 ||
             ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return std::string("not run as nobody: ") + std::strerror(errno);
        return std::string(IsFolderWritable(locked) ? "a folder its owner may only read was found writable" : "");
    });
    EXPECT_EQ(report, "");
    // Write permission is restored before the temporary folder is removed, and the probe must have
    // left nothing inside.
    chmod(locked.c_str(), S_IRWXU);
    EXPECT_TRUE(boost::filesystem::is_empty(locked));
}

// RunFile runs the program named by the stem in the current folder, setup, and not the
// installer/setup.exe it is given. The script writes each argument followed by a bar, which shows
// that quotes group words and that ;rm arrives as text.
TEST_F(FileUtils, RunFileRunsTheProgramOfTheStemInTheCurrentFolder)
{
    folder_.Write("setup", "#!/bin/sh\nprintf '%s|' \"$@\" > ran.txt\n");
    chmod((folder_ / "setup").c_str(), S_IRWXU);
    folder_.Write("installer/setup.exe", "not what runs");
    RunFile(FS::Path("installer/setup.exe"), "one \"two words\" ;rm");
    EXPECT_EQ(folder_.Read("ran.txt"), "one|two words|;rm|");
}

// The program sees the game's open files among its own descriptors: it gets none of them, neither
// the log (opened by the game) nor a file a library opened without asking to close it on exec.
TEST_F(FileUtils, AProgramTheGameStartsGetsNoneOfItsOpenFiles)
{
    // The log opened by the game must carry close-on-exec. Its descriptor is found among the
    // /proc/self/fd links as the one whose target is named Log.log.
    CLog log;
    log.Open(folder_ / "Log.log");
    // Closed on exec as well, for every other way a program may be started.
    int logFile = -1;
    for (const auto& entry : boost::filesystem::directory_iterator("/proc/self/fd")) {
        boost::system::error_code error;
        if (boost::filesystem::read_symlink(entry.path(), error).filename() == "Log.log")
            logFile = std::stoi(entry.path().filename().string());
    }
    ASSERT_GE(logFile, 0);
    EXPECT_NE(::fcntl(logFile, F_GETFD) & FD_CLOEXEC, 0);
    folder_.Write("kept.bin", "a library's");
    // Opened without O_CLOEXEC, as a library might open a file; RunFile must still keep it from
    // the program.
    const int libraryFile = ::open((folder_ / "kept.bin").c_str(), O_RDONLY);
    ASSERT_GE(libraryFile, 0);
    // The program lists its own descriptors. Standard error must be among them, while neither the
    // log nor kept.bin may appear.
    folder_.Write("setup", "#!/bin/sh\nls -l /proc/$$/fd/ > descriptors.txt\n");
    chmod((folder_ / "setup").c_str(), S_IRWXU);
    folder_.Write("setup.exe", "what the script names");
    EXPECT_TRUE(RunFile(FS::Path("setup.exe"), ""));
    ::close(libraryFile);
    log.Close();
    const std::string descriptors = folder_.Read("descriptors.txt");
    EXPECT_NE(descriptors.find(" 2 -> "), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("Log.log"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("kept.bin"), std::string::npos) << descriptors;
}

// The helper exists only in the pack; the file it writes in the current folder shows that it ran,
// from a copy, with its argument.
TEST_F(FileUtils, RunFileRunsAPackedProgramFromACopy)
{
    RunFile(FS::Path("tools/helper"), "--quiet");
    EXPECT_EQ(folder_.Read("helper-ran.txt"), "--quiet\n");
}

// RunFile reports a missing file as a located log line, while FS::RunFile throws ZAVException for
// the same input.
TEST_F(FileUtils, RunFileOfAMissingFileReportsOrThrows)
{
    CLogCapture log;
    RunFile(FS::Path("missing.exe"), "");
    EXPECT_TRUE(log.Contains("): missing.exe - file doesn't exists."));
    EXPECT_THROW(FS::RunFile(FS::Path("missing.exe"), ""), ZAVException);
}

// The settings limits are used by every save and load in the JsonFiles tests.
constexpr const STreeLimits& kLimits = TreeLimits::kSettings;

class JsonFiles : public ::testing::Test {
protected:
    // The tree holds non-ASCII bytes, quotes, an integer, a float and backslashes, so a round trip
    // must escape and restore each kind.
    static ptree Sample()
    {
        ptree tree;
        tree.put("Player.Name", "Ren\xC3\xA9"
                                "e \"the brave\"");
        tree.put("Player.Level", 12);
        tree.put("Options.Volume", 0.75f);
        tree.put("Options.Path", "C:\\Games\\save/slot");
        return tree;
    }
    CTempFolder folder_;
};

// Pretty and compact files must both load back to a tree equal to the one saved.
TEST_F(JsonFiles, SaveAndLoadKeepEveryValue)
{
    for (const bool pretty : {true, false}) {
        const FS::Path path = folder_ / (pretty ? "pretty.json" : "compact.json");
        ASSERT_TRUE(SaveJsonFile(path, Sample(), pretty, kLimits));
        ptree loaded;
        ASSERT_TRUE(LoadJsonFile(path, loaded, kLimits));
        EXPECT_EQ(loaded, Sample()) << pretty;
    }
}

// A compact save writes exactly the text of JsonToString, with no carriage return.
TEST_F(JsonFiles, CompactFileIsExactlyJsonToString)
{
    ASSERT_TRUE(SaveJsonFile(folder_ / "compact.json", Sample(), false, kLimits));
    EXPECT_EQ(folder_.Read("compact.json"), JsonToString(Sample()));
    EXPECT_EQ(folder_.Read("compact.json").find("\r"), std::string::npos);
}

// Saving twice into a folder that did not exist must leave the file and no unfinished temporary
// copy, as FindUnfinishedSave reports.
TEST_F(JsonFiles, SavingCreatesFoldersAndLeavesNoTemporaryFile)
{
    const FS::Path path = folder_ / "Players/profile.save";
    ASSERT_TRUE(SaveJsonFile(path, Sample(), false, kLimits));
    ASSERT_TRUE(SaveJsonFile(path, Sample(), false, kLimits));
    EXPECT_TRUE(folder_.Has("Players/profile.save"));
    EXPECT_TRUE(FS::FindUnfinishedSave(path).empty());
}

// A save swaps a new file in by renaming, so the inode tells whether the file was written again.
TEST_F(JsonFiles, ASaveOfTheBytesTheFileHoldsLeavesTheFileAlone)
{
    const FS::Path path = folder_ / "profile.save";
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_ino;
    };
    // A second compact save of the same tree produces the same bytes, so the inode must not
    // change.
    ASSERT_TRUE(SaveJsonFile(path, Sample(), false, kLimits));
    const ino_t first = inode();
    ASSERT_TRUE(SaveJsonFile(path, Sample(), false, kLimits));
    EXPECT_EQ(inode(), first);

    ptree changed = Sample();
    changed.put("Player.Level", 13);
    ASSERT_TRUE(SaveJsonFile(path, changed, false, kLimits));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(folder_.Read("profile.save"), JsonToString(changed));
    // The same tree written the other way is other bytes: saved.
    ASSERT_TRUE(SaveJsonFile(path, changed, true, kLimits));
    ptree loaded;
    ASSERT_TRUE(LoadJsonFile(path, loaded, kLimits));
    EXPECT_EQ(loaded, changed);
    // Pretty text differs from compact text, yet it loads to the same tree.
    EXPECT_NE(folder_.Read("profile.save"), JsonToString(changed));
}

// Of the temporary copies, the newest that reads whole is taken: a newer torn one (two saves cut
// short in a row) gives way to it.
TEST_F(JsonFiles, TornFileLoadsFromTheNewestWholeTemporaryCopy)
{
    // The main file is cut to 20 bytes, a whole copy .tmp.17 is aged by an hour, and a newer copy
    // .tmp.4242 is cut in half. The load must pass over the torn main file and the newer torn copy
    // and take the older whole one.
    ASSERT_TRUE(SaveJsonFile(folder_ / "a.json", Sample(), true, kLimits));
    const std::string whole = folder_.Read("a.json");
    folder_.Write("a.json.tmp.17", whole);
    boost::filesystem::last_write_time(folder_ / "a.json.tmp.17", std::time(nullptr) - 3600);
    folder_.Write("a.json.tmp.4242", whole.substr(0, whole.size() / 2));
    folder_.Write("a.json", whole.substr(0, 20));
    ptree loaded;
    ASSERT_TRUE(LoadJsonFile(folder_ / "a.json", loaded, kLimits));
    EXPECT_EQ(loaded, Sample());
}

// A missing file, a malformed file and a malformed string each return false and leave the tree's
// earlier contents in place.
TEST_F(JsonFiles, FailedLoadsLeaveTheTreeAlone)
{
    ptree tree = Sample();
    EXPECT_FALSE(LoadJsonFile(folder_ / "none.json", tree, kLimits));
    folder_.Write("bad.json", "{ not json");
    EXPECT_FALSE(LoadJsonFile(folder_ / "bad.json", tree, kLimits));
    EXPECT_FALSE(ParseJsonString("[1, 2", tree));
    EXPECT_EQ(tree, Sample());
}

// An unreadable file that a save replaces is kept as s.json.bad, and the new file loads.
TEST_F(JsonFiles, SavingOverAnUnreadableFileKeepsItAside)
{
    folder_.Write("s.json", "garbage that is not json");
    ASSERT_TRUE(SaveJsonFile(folder_ / "s.json", Sample(), false, kLimits));
    EXPECT_EQ(folder_.Read("s.json.bad"), "garbage that is not json");
    ptree loaded;
    ASSERT_TRUE(LoadJsonFile(folder_ / "s.json", loaded, kLimits));
    EXPECT_EQ(loaded, Sample());
}

TEST_F(JsonFiles, ParseJsonStringReadsWhatJsonToStringWrote)
{
    ptree parsed;
    ASSERT_TRUE(ParseJsonString(JsonToString(Sample()), parsed));
    EXPECT_EQ(parsed, Sample());
}

// A file standing where a folder is needed makes the save return false without throwing.
TEST_F(JsonFiles, SaveFailureIsAResultNotAnException)
{
    folder_.Write("blocker", "a file where a folder should be");
    EXPECT_FALSE(SaveJsonFile(folder_ / "blocker/inside.json", Sample(), false, kLimits));
}

} // namespace
