#include "src/ArchiveHelpers.h"

#include "src/ZAVException.h"
#include "support/BoundedWait.h"
#include "support/InfoZip.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"
#include "support/ZipTools.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <minizip/zip.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

using ZAV::ExtractArchive;
using ZAV::Test::CTempFolder;
using ZAV::Test::InfoZipAvailable;
using ZAV::Test::MakeInfoZipArchive;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
namespace fs = boost::filesystem;

using ZAV::Test::MakeZip;
using SEntry = ZAV::Test::SZipEntry;

// One entry as an archiver on Unix writes it: "made by" Unix, the file mode in the high half of
// the external attributes.
fs::path MakeUnixZip(const fs::path& path, const std::string& name, const std::string& content, uint32_t mode)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(mode) << 16;
    constexpr uLong kMadeOnUnix = 3u << 8 | 20;
    EXPECT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                      nullptr, 0, kMadeOnUnix, 0, 0),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    return path;
}

uint32_t ModeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string ThrownMessage(const fs::path& archive, const fs::path& destination)
{
    try {
        ExtractArchive(archive, destination, false);
    } catch (const ZAV::ZAVException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// The file's bytes; empty for anything else.
std::string ReadOr(const fs::path& path)
{
    if (!fs::is_regular_file(path))
        return {};
    fs::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Located(const std::string& text)
{
    return "\\.\\.\\\\\\.\\.\\\\src\\\\ArchiveHelpers\\([0-9]+\\): " + text;
}

TEST(ArchiveHelpers, ExtractsFilesAndFoldersKeepingTheirNames)
{
    CTempFolder folder;
    const fs::path zip = MakeZip(folder / "tools.zip", {
                                                           {"tools/", ""},
                                                           {"tools/setup.exe", "MZ program"},
                                                           {"docs/manual.txt", "no folder entry before me"},
                                                           {"windows\\style.txt", "backslash"},
                                                           {"empty.txt", ""},
                                                       });
    ExtractArchive(zip, folder / "out/deeper", false);
    EXPECT_EQ(folder.Read("out/deeper/tools/setup.exe"), "MZ program");
    EXPECT_EQ(folder.Read("out/deeper/docs/manual.txt"), "no folder entry before me");
    EXPECT_EQ(folder.Read("out/deeper/windows/style.txt"), "backslash");
    EXPECT_TRUE(fs::is_regular_file(folder / "out/deeper/empty.txt"));
    EXPECT_EQ(fs::file_size(folder / "out/deeper/empty.txt"), 0u);
}

TEST(ArchiveHelpers, NamedAfterTheArchiveTheLastEntryOfAnExtensionWins)
{
    CTempFolder folder;
    const fs::path zip = MakeZip(folder / "photo.zip", {
                                                           {"sunset.jpg", "first"},
                                                           {"sunrise.jpg", "second"},
                                                           {"notes.txt", "text"},
                                                       });
    ExtractArchive(zip, folder / "wallpaper", true);
    EXPECT_EQ(folder.Read("wallpaper/photo.jpg"), "second");
    EXPECT_EQ(folder.Read("wallpaper/photo.txt"), "text");
    EXPECT_FALSE(folder.Has("wallpaper/sunset.jpg"));
}

TEST(ArchiveHelpers, RefusesEntriesThatLeaveTheDestination)
{
    for (const char* name :
         {"../evil.txt", "safe/../../evil.txt", "..\\evil.txt", "/evil.txt", "C:/evil.txt", "c:evil.txt", ".."}) {
        SCOPED_TRACE(name);
        CTempFolder folder;
        const fs::path zip = MakeZip(folder / "bad.zip", {{"fine.txt", "ok"}, {name, "payload"}});
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located(".* - entry would be written outside .*out\\.")));
        EXPECT_FALSE(folder.Has("out"));
        EXPECT_FALSE(folder.Has("evil.txt"));
        EXPECT_FALSE(fs::exists("/evil.txt"));
    }
}

TEST(ArchiveHelpers, MissingOrDamagedArchiveCreatesNothing)
{
    CTempFolder folder;
    folder.Write("junk.zip", "this is not a zip archive at all");
    for (const char* archive : {"missing.zip", "junk.zip"}) {
        SCOPED_TRACE(archive);
        EXPECT_THAT(ThrownMessage(folder / archive, folder / "out"),
                    MatchesRegex(Located(".*" + std::string(archive) + " - can't open archive\\.")));
        EXPECT_FALSE(folder.Has("out"));
    }
}

TEST(ArchiveHelpers, DamagedEntryDataIsReported)
{
    CTempFolder folder;
    const std::string content = "CONTENT-THAT-WILL-BE-DAMAGED";
    const fs::path zip = MakeZip(folder / "damaged.zip", {{"data.bin", content}}, true);
    std::string bytes = folder.Read("damaged.zip");
    const std::size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    folder.Write("damaged.zip", bytes);
    EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                MatchesRegex(
                    Located("data\\.bin - archived file is damaged \\(28 of 28 bytes, checksum wrong\\)\\.")));
    EXPECT_FALSE(folder.Has("out/data.bin"));
}

// An entry whose deflate stream ends early while the directory states the whole content's size
// and CRC-32, as a cut-off download leaves it: minizip's own check passes such an entry.
fs::path MakeZipWithCutStream(const fs::path& path, const std::string& name, const std::string& content,
                              std::size_t cut)
{
    const std::string shorter = content.substr(0, content.size() - cut);
    const std::string deflated = ZAV::Test::RawDeflated(shorter);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 1, 0),
              ZIP_OK);
    EXPECT_EQ(zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size())), ZIP_OK);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
    EXPECT_EQ(zipCloseFileInZipRaw64(zip, content.size(), crc), ZIP_OK);
    zipClose(zip, nullptr);
    return path;
}

// However an entry is damaged, nothing of the archive is written, the entries before it
// included, and nothing the destination held changes.
TEST(ArchiveHelpers, AnEntryThatIsNotWholeLeavesTheDestinationAsItWas)
{
    const std::string content(214890, 'z');
    struct SCase {
        const char* name;
        std::function<fs::path(const fs::path&)> make;
        const char* thrown;
    };
    const SCase cases[] = {
        {"ADeflateStreamEndingEarly",
         [&](const fs::path& zip) { return MakeZipWithCutStream(zip, "big.bin", content, 48); },
         "big\\.bin - archived file is damaged \\(214842 of 214890 bytes, checksum wrong\\)\\."},
        {"AStoredEntryWithDamagedBytes",
         [&](const fs::path& zip) {
             MakeZip(zip, {{"first.txt", "whole"}, {"big.bin", "STORED-CONTENT"}}, true);
             std::string bytes;
             {
                 fs::ifstream in(zip, std::ios::binary);
                 bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
             }
             bytes[bytes.find("STORED-CONTENT")] = 'X';
             fs::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
             return zip;
         },
         "big\\.bin - archived file is damaged \\(14 of 14 bytes, checksum wrong\\)\\."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        folder.Write("out/mine.txt", "the player's");
        const fs::path zip = c.make(folder / "a.zip");
        EXPECT_THAT(ThrownMessage(zip, folder / "out"), MatchesRegex(Located(c.thrown)));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), fs::directory_iterator()), 1);
        EXPECT_EQ(folder.Read("out/mine.txt"), "the player's");
    }
}

// A file, a folder or a link already at an entry's name is never replaced or followed: the
// archive is refused before any of its files goes in, and folders it made go again.
TEST(ArchiveHelpers, ANameAlreadyTakenRefusesTheWholeArchive)
{
    struct SCase {
        const char* name;
        std::function<void(const CTempFolder&)> prepare;
        const char* taken;
    };
    const SCase cases[] = {
        {"AFileOfTheFirstEntry", [](const CTempFolder& f) { f.Write("out/pic/one.txt", "mine"); }, "pic/one.txt"},
        {"AFileOfTheSecondEntry", [](const CTempFolder& f) { f.Write("out/two.txt", "mine"); }, "two.txt"},
        {"AFolder", [](const CTempFolder& f) { f.Write("out/two.txt/inside.txt", "mine"); }, "two.txt"},
        {"ALink",
         [](const CTempFolder& f) {
             f.Write("elsewhere.txt", "mine");
             fs::create_directories(f / "out");
             fs::create_symlink("../elsewhere.txt", f / "out/two.txt");
         },
         "two.txt"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        c.prepare(folder);
        const fs::path zip = MakeZip(folder / "a.zip", {{"pic/one.txt", "one"}, {"two.txt", "two"}});
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located(".*out/" + std::string(c.taken) +
                                         " - a file of this name is already there; it is kept\\.")));
        EXPECT_FALSE(folder.Has("out/pic/one.txt") && folder.Read("out/pic/one.txt") == "one");
        EXPECT_NE(ReadOr(folder / "out/two.txt"), "two");
        if (folder.Has("elsewhere.txt")) {
            EXPECT_EQ(folder.Read("elsewhere.txt"), "mine");
        }
        for (fs::recursive_directory_iterator it(folder / "out"), end; it != end; ++it)
            EXPECT_FALSE(it->path().filename().string().starts_with(".zav-")) << it->path();
    }
}

// Names the archive holds apart but a folder can't: refused before anything is written, with the
// engine's own message naming both, whichever comes first in the archive.
TEST(ArchiveHelpers, NamesThatMeetRefuseTheArchiveNamingBoth)
{
    struct SCase {
        const char* name;
        std::vector<SEntry> entries;
        const char* thrown;
    };
    const SCase cases[] = {
        {"AFileThenAFolderEntry", {{"a", "file"}, {"a/", ""}}, "a and a/ - these names meet: a folder and a file"},
        {"AFolderEntryThenAFile", {{"a/", ""}, {"a", "file"}}, "a/ and a - these names meet: a folder and a file"},
        {"AFileThenAFileInside",
         {{"data", "a file"}, {"data/inner/values.bin", "x"}},
         "data and data/inner/values.bin - these names meet: a folder and a file"},
        {"AFileInsideThenAFile",
         {{"data/inner/values.bin", "x"}, {"data/inner", "a file"}},
         "data/inner/values.bin and data/inner - these names meet: a folder and a file"},
        {"OneNameTwice",
         {{"twice.txt", "1"}, {"twice.txt", "2"}},
         "twice.txt and twice.txt - these names meet: two files"},
        {"OneNameSpelledTwoWays",
         {{"dir\\x.txt", "1"}, {"dir//./x.txt", "2"}},
         "dir\\\\x.txt and dir//\\./x.txt - these names meet: two files"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        const fs::path zip = MakeZip(folder / "a.zip", c.entries);
        EXPECT_THAT(ThrownMessage(zip, folder / "out"), MatchesRegex(Located(std::string(c.thrown) + ".*")));
        EXPECT_FALSE(folder.Has("out"));
    }
}

// Linux names are case-sensitive: names that differ in letter case only are two files, and an
// entry's folder is made beside the player's folder of another case, which stays as it was.
TEST(ArchiveHelpers, NamesDifferingInLetterCaseOnlyAreAllPlaced)
{
    CTempFolder folder;
    folder.Write("out/extras/mine.txt", "the player's");
    const fs::path zip = MakeZip(folder / "a.zip", {{"Read.me", "upper"},
                                                    {"read.ME", "lower"},
                                                    {"case/README.txt", "one"},
                                                    {"CASE/readme.txt", "two"},
                                                    {"Case/", ""},
                                                    {"Extras/readme.txt", "extra"}});
    ASSERT_EQ(ThrownMessage(zip, folder / "out"), "(nothing thrown)");
    for (const auto& [name, content] : {std::pair{"Read.me", "upper"},
                                        {"read.ME", "lower"},
                                        {"case/README.txt", "one"},
                                        {"CASE/readme.txt", "two"},
                                        {"Extras/readme.txt", "extra"},
                                        {"extras/mine.txt", "the player's"}}) {
        EXPECT_EQ(ReadOr(folder / "out" / name), content) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder / "out/Case"));
    EXPECT_FALSE(folder.Has("out/extras/readme.txt"));
}

// What an earlier unpacking of the archive placed before it was stopped is completed: a file of
// the entry's very bytes counts as placed, whatever its mode; any other file still refuses it.
TEST(ArchiveHelpers, AFileHoldingTheEntrysBytesCountsAsPlaced)
{
    struct SCase {
        const char* name;
        std::vector<SEntry> there;
        bool unpacked;
    };
    const SCase cases[] = {
        {"TheFirstOfTheSet", {{"pic/one.txt", "one"}}, true},
        {"TheWholeSet", {{"pic/one.txt", "one"}, {"two.txt", "two"}}, true},
        {"OtherBytesOfTheSameLength", {{"pic/one.txt", "one"}, {"two.txt", "TWO"}}, false},
        {"ALongerFile", {{"two.txt", "two and more"}}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        for (const SEntry& file : c.there) {
            folder.Write("out/" + file.name, file.content);
            ::chmod((folder / "out" / file.name).c_str(), 0600);
        }
        const fs::path zip = MakeZip(folder / "a.zip", {{"pic/one.txt", "one"}, {"two.txt", "two"}});
        const std::string thrown = ThrownMessage(zip, folder / "out");
        if (c.unpacked) {
            EXPECT_EQ(thrown, "(nothing thrown)");
            EXPECT_EQ(folder.Read("out/pic/one.txt"), "one");
            EXPECT_EQ(folder.Read("out/two.txt"), "two");
        } else {
            EXPECT_THAT(thrown, HasSubstr(" - a file of this name is already there; it is kept."));
            for (const SEntry& file : c.there)
                EXPECT_EQ(folder.Read("out/" + file.name), file.content);
        }
        for (fs::recursive_directory_iterator it(folder / "out"), end; it != end; ++it)
            EXPECT_FALSE(it->path().filename().string().starts_with(".zav-")) << it->path();
    }
}

// A folder named as the engine's private folders (".zav-<process id>-XXXXXX") would be taken by
// a later clean-up for what a killed run left, and removed with all it holds: the archive is
// refused. Only the top level holds private folders; other names like them are placed.
TEST(ArchiveHelpers, NamesOfPrivateFoldersAreNeverPlaced)
{
    struct SCase {
        const char* entry;
        bool refused;
    };
    const SCase cases[] = {
        {".zav-1-Ab12Cd/readme.txt", true},   {".zav-4194304-Ab12Cd/", true},
        {"./.zav-1-Ab12Cd/readme.txt", true}, {"Extras/.zav-1-Ab12Cd/readme.txt", false},
        {".zav-1-Ab12C/readme.txt", false},   {".zav-Ab12Cd/readme.txt", false},
        {".ZAV-1-Ab12Cd/readme.txt", false},  {".zav-new-1-Ab12Cd/readme.txt", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.entry);
        CTempFolder folder;
        const std::string entry = c.entry;
        const fs::path zip =
            MakeZip(folder / "a.zip", {{"first.txt", "first"}, {entry, entry.back() == '/' ? "" : "x"}});
        const std::string thrown = ThrownMessage(zip, folder / "out");
        if (c.refused) {
            EXPECT_THAT(thrown,
                        MatchesRegex(Located(".* - the name is kept for the engine's private folders\\.")));
            EXPECT_FALSE(fs::exists(folder / "out"));
        } else {
            EXPECT_EQ(thrown, "(nothing thrown)");
            EXPECT_TRUE(fs::exists(folder / "out" / entry));
        }
    }
}

TEST(ArchiveHelpers, ADamagedCentralDirectoryCreatesNothing)
{
    CTempFolder folder;
    MakeZip(folder / "a.zip", {{"first.txt", "1"}, {"second.txt", "2"}});
    std::string bytes = folder.Read("a.zip");
    const std::size_t second = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1);
    ASSERT_NE(second, std::string::npos);
    bytes[second + 3] = 'X';
    folder.Write("a.zip", bytes);
    EXPECT_THAT(ThrownMessage(folder / "a.zip", folder / "out"),
                MatchesRegex(Located(".*a\\.zip - can't open archive\\.")));
    EXPECT_FALSE(folder.Has("out"));
}

// minizip cuts such names to its buffer; the cut name must be neither read past nor written.
TEST(ArchiveHelpers, EntryNamesTooLongForTheBufferAreRefused)
{
    for (const std::size_t length : {std::size_t{2048}, std::size_t{5000}}) {
        SCOPED_TRACE(length);
        CTempFolder folder;
        const fs::path zip = MakeZip(folder / "long.zip", {{"fine.txt", "ok"}, {std::string(length, 'n'), "x"}});
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located("n{1,2048} - can't extract file\\.")));
        EXPECT_FALSE(folder.Has("out"));
    }
}

// minizip's writer takes C names, so the NUL is patched into the written archive's name fields.
TEST(ArchiveHelpers, AnEntryNameHoldingNulIsRefusedWithTheWholeNameInTheMessage)
{
    CTempFolder folder;
    const fs::path zip = MakeZip(folder / "nul.zip", {{"fine.txt", "ok"}, {"cut@rest.txt", "x"}}, true);
    std::string bytes = folder.Read("nul.zip");
    for (std::size_t at = bytes.find("cut@rest"); at != std::string::npos; at = bytes.find("cut@rest", at + 1))
        bytes[at + 3] = '\0';
    folder.Write("nul.zip", bytes);
    EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                MatchesRegex(Located("cut\\\\x00rest\\.txt - entry name holds a NUL byte\\.")));
    EXPECT_FALSE(folder.Has("out"));
}

TEST(ArchiveHelpers, SymbolicLinkEntriesAreRefused)
{
    CTempFolder folder;
    const fs::path zip = MakeUnixZip(folder / "link.zip", "escape", "/etc", 0120777);
    EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                MatchesRegex(Located("escape - symbolic links are not extracted\\.")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "out/escape")));

    if (!InfoZipAvailable()) {
        GTEST_SKIP() << "Info-ZIP's zip is not installed (scripts/setup installs it)";
    }
    folder.Write("staging/real.txt", "real");
    fs::create_symlink("/etc/passwd", folder / "staging/passwd");
    ASSERT_TRUE(MakeInfoZipArchive(folder / "staging", folder / "infozip.zip", {"real.txt", "passwd"}, {"-y"}));
    EXPECT_THAT(ThrownMessage(folder / "infozip.zip", folder / "out2"),
                MatchesRegex(Located("passwd - symbolic links are not extracted\\.")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "out2/passwd")));
}

TEST(ArchiveHelpers, FileModesOfArchivesMadeOnUnixAreKept)
{
    struct Case {
        const char* name;
        uint32_t stored;
        uint32_t extracted;
    };
    for (const Case& c : {Case{"program", 0100755, 0755},
                          {"private.txt", 0100600, 0600},
                          // Set-id bits and writing by others are never unpacked.
                          {"risky", 0106777, 0755}}) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        ExtractArchive(MakeUnixZip(folder / "a.zip", c.name, "content", c.stored), folder / "out", false);
        EXPECT_EQ(ModeOf(folder / "out" / c.name), c.extracted);
    }
    if (!InfoZipAvailable()) {
        GTEST_SKIP() << "Info-ZIP's zip is not installed (scripts/setup installs it)";
    }
    CTempFolder folder;
    folder.Write("staging/run.sh", "#!/bin/sh\n");
    folder.Write("staging/notes.txt", "notes");
    ::chmod((folder / "staging/run.sh").c_str(), 0750);
    ::chmod((folder / "staging/notes.txt").c_str(), 0640);
    ASSERT_TRUE(MakeInfoZipArchive(folder / "staging", folder / "tools.zip", {"run.sh", "notes.txt"}));
    ExtractArchive(folder / "tools.zip", folder / "out", false);
    EXPECT_EQ(ModeOf(folder / "out/run.sh"), 0750u);
    EXPECT_EQ(ModeOf(folder / "out/notes.txt"), 0640u);
}

// Every file and folder below `folder`, hidden ones included, with its bytes ("/" for a folder).
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        const std::string relative = it->path().lexically_relative(folder).string();
        contents[relative] = fs::is_directory(it->path()) ? "/" : ReadOr(it->path());
    }
    return contents;
}

// A refusal that is the real reason is known from the directory alone: it comes before the
// unpacking writes anything, so the destination is as it was, without a private folder, and a
// destination that can't even be made (below a file, as root could write anywhere) gives the same
// reason, not the failure of a first write.
void ExpectRefusedBeforeWriting(const fs::path& archive, const CTempFolder& folder, const std::string& refusal)
{
    folder.Write("out/mine.txt", "the player's");
    EXPECT_THAT(ThrownMessage(archive, folder / "out"), EndsWith(refusal));
    EXPECT_EQ(Contents(folder / "out"), (std::map<std::string, std::string>{{"mine.txt", "the player's"}}));
    folder.Write("a-file", "");
    EXPECT_THAT(ThrownMessage(archive, folder / "a-file/out"), EndsWith(refusal));
}

// Archives as Info-ZIP, 7-Zip and Python's zipfile write them: what is unpacked comes out whole;
// what is not (encrypted, a method the engine lacks) says so, from the directory alone.
TEST(ArchiveHelpers, ArchivesOfOtherToolsAreUnpackedOrRefusedWithTheRealReason)
{
    std::string content;
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line % 17) + " of an archived text\n";
    std::string missing;
    for (const ZAV::Test::SToolArchiveCase& c : ZAV::Test::ToolArchiveCases()) {
        SCOPED_TRACE(c.archive.name);
        if (!ZAV::Test::ZipToolAvailable(c.archive.tool)) {
            missing += ZAV::Test::ZipToolMissing(c.archive.tool) + "; ";
            continue;
        }
        CTempFolder folder;
        folder.Write("staging/data.txt", content);
        ASSERT_TRUE(ZAV::Test::MakeToolArchive(c.archive, folder / "staging", folder / "a.zip", {"data.txt"},
                                               "the archive's password"));
        if (c.exportRefusal != nullptr) {
            ExpectRefusedBeforeWriting(folder / "a.zip", folder, std::string("data.txt - ") + c.exportRefusal);
            continue;
        }
        folder.Write("out/mine.txt", "the player's");
        EXPECT_NO_THROW(ExtractArchive(folder / "a.zip", folder / "out", false));
        EXPECT_EQ(Contents(folder / "out"),
                  (std::map<std::string, std::string>{{"data.txt", content}, {"mine.txt", "the player's"}}));
    }
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
}

// An entry of more than 4 GiB keeps its size in zip64 extra fields (Info-ZIP's layout); the
// size there is the one checked, not the marker 0xFFFFFFFF, and one over the limit is refused
// before anything is written. The claims lie over a small stream: a real one is too slow to make.
TEST(ArchiveHelpers, Zip64SizesAreReadFromTheExtraFieldAndTooLargeOnesRefusedBeforeWriting)
{
    const std::string content(5000, 'z');
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    struct Case {
        uint64_t claimed;
        const char* refusal; // nullptr: unpacked
    };
    for (const Case& c :
         {Case{content.size(), nullptr},
          {4400000000u, "big.bin - too large: 4400000000 bytes, and the game unpacks files of less than 4 GiB."},
          {0x100000000u, "big.bin - too large: 4294967296 bytes, and the game unpacks files of less than 4 GiB."},
          {UINT64_MAX,
           "big.bin - too large: 18446744073709551615 bytes, and the game unpacks files of less than 4 GiB."}}) {
        SCOPED_TRACE(c.claimed);
        CTempFolder folder;
        const fs::path zip = folder.Write("a.zip", ZAV::Test::CraftZip({"big.bin", ZAV::Test::RawDeflated(content),
                                                                        8, crc, c.claimed, true}));
        if (c.refusal != nullptr) {
            ExpectRefusedBeforeWriting(zip, folder, c.refusal);
            continue;
        }
        ExtractArchive(zip, folder / "out", false);
        EXPECT_EQ(Contents(folder / "out"), (std::map<std::string, std::string>{{"big.bin", content}}));
    }
}

// A small entry may keep both its sizes in the directory's zip64 field, the 32-bit fields holding
// the marker: its stored bytes end where that field says, not 4 GiB later.
TEST(ArchiveHelpers, AnEntryKeepingBothSizesInItsZip64FieldIsUnpacked)
{
    std::string content;
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line) + " of an archived text\n";
    for (const ZAV::Test::SZip64Layout& layout : ZAV::Test::Zip64Layouts("data.txt", content)) {
        SCOPED_TRACE(layout.name);
        CTempFolder folder;
        const fs::path zip = folder.Write("a.zip", ZAV::Test::CraftZip(layout.entry));
        EXPECT_NO_THROW(ExtractArchive(zip, folder / "out", false));
        EXPECT_EQ(Contents(folder / "out"), (std::map<std::string, std::string>{{"data.txt", content}}));
    }
}

// A changed byte of an entry's data, or a CRC-32 its headers state wrongly over right bytes,
// refuses the archive whatever its directory's layout: the export tests every entry's size and
// checksum itself, the zip64 layout of Info-ZIP's -fz included.
TEST(ArchiveHelpers, DamagedEntriesAreRefusedWhateverTheDirectoryLayout)
{
    if (!ZAV::Test::ZipToolAvailable(ZAV::Test::EZipTool::InfoZip)) {
        GTEST_SKIP() << ZAV::Test::ZipToolMissing(ZAV::Test::EZipTool::InfoZip);
    }
    std::string content;
    for (int line = 0; line < 300; ++line)
        content += "line " + std::to_string(line) + " of an archived script\n";
    for (const ZAV::Test::SToolArchive& layout : ZAV::Test::InfoZipLayouts()) {
        for (const ZAV::Test::EZipDamage damage : ZAV::Test::kZipDamages) {
            SCOPED_TRACE(std::string(layout.name) + ", " + ZAV::Test::ZipDamageName(damage));
            CTempFolder folder;
            folder.Write("staging/data.txt", content);
            ASSERT_TRUE(
                ZAV::Test::MakeToolArchive(layout, folder / "staging", folder / "a.zip", {"data.txt"}, ""));
            std::string bytes = folder.Read("a.zip");
            ZAV::Test::DamageZip(bytes, damage);
            folder.Write("a.zip", bytes);
            folder.Write("out/mine.txt", "the player's");
            if (damage == ZAV::Test::EZipDamage::None) {
                EXPECT_NO_THROW(ExtractArchive(folder / "a.zip", folder / "out", false));
                EXPECT_EQ(Contents(folder / "out"),
                          (std::map<std::string, std::string>{{"data.txt", content},
                                                              {"mine.txt", "the player's"}}));
                continue;
            }
            // A changed byte of a deflate stream may stop its inflation instead.
            EXPECT_THAT(ThrownMessage(folder / "a.zip", folder / "out"),
                        MatchesRegex(Located("data\\.txt - (archived file is damaged \\([0-9]+ of " +
                                             std::to_string(content.size()) +
                                             " bytes, checksum wrong\\)|can't read archived file)\\.")));
            EXPECT_EQ(Contents(folder / "out"),
                      (std::map<std::string, std::string>{{"mine.txt", "the player's"}}));
        }
    }
}

// One table names the methods for the export and the pack loader; others go by their number.
TEST(ArchiveHelpers, AMethodWithoutANameIsToldByItsNumber)
{
    CTempFolder folder;
    const fs::path zip = folder.Write("a.zip", ZAV::Test::CraftZip({"new.bin", "packed bytes", 93, 0, 5000}));
    ExpectRefusedBeforeWriting(zip, folder,
                               "new.bin - packed with method 93, a compression method the game can't unpack.");
}

// A field of the archive's end or of its directory that gives a position near 2^64 takes no read
// outside the archive, or outside memory: the archive, or its entry, is refused with the line of one
// that can't be opened, or, where no ZIP tool looks for the field, the archive is read.
TEST(ArchiveHelpers, PositionsNear2To64AreRefusedNeverFollowed)
{
    for (const ZAV::Test::SFarPositionArchive& archive : ZAV::Test::FarPositionArchives("data.txt")) {
        SCOPED_TRACE(archive.name);
        CTempFolder folder;
        const fs::path zip = folder.Write("a.zip", archive.bytes);
        switch (archive.fate) {
        case ZAV::Test::EFarFate::ArchiveRefused:
            ExpectRefusedBeforeWriting(zip, folder, "a.zip - can't open archive.");
            break;
        case ZAV::Test::EFarFate::EntryRefused:
            folder.Write("out/mine.txt", "the player's");
            EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                        MatchesRegex(Located("data\\.txt - can't extract file\\.")));
            EXPECT_EQ(Contents(folder / "out"),
                      (std::map<std::string, std::string>{{"mine.txt", "the player's"}}));
            break;
        case ZAV::Test::EFarFate::Read:
            EXPECT_NO_THROW(ExtractArchive(zip, folder / "out", false));
            EXPECT_EQ(Contents(folder / "out"),
                      (std::map<std::string, std::string>{{"data.txt", archive.content}}));
            break;
        }
    }
}

// Bytes this process has handed to write() so far.
uint64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    uint64_t value = 0;
    while (io >> field >> value) {
        if (field == "wchar:")
            return value;
    }
    ADD_FAILURE() << "/proc/self/io gives no wchar";
    return 0;
}

// The export reads an entry no further than one byte past its stated size, and writes nothing past
// that size: an entry whose deflate stream inflates far beyond it, or that holds its stated bytes
// with their right CRC-32 and then more, is refused as damaged without filling the disk.
TEST(ArchiveHelpers, AnEntryLongerThanItsStatedSizeIsRefusedWritingNoMoreThanThatSize)
{
    struct Case {
        const char* name;
        std::string stated; // the bytes the directory's size and CRC-32 describe
        std::string more;   // what the deflate stream goes on to
    };
    for (const Case& c : {Case{"InflatingTo48MiB", std::string(10, '\0'), std::string(48 << 20, '\0')},
                          {"StatedBytesThenMore", "the stated bytes, whole", " and then some more"}}) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        const auto crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(c.stated.data()), static_cast<uInt>(c.stated.size())));
        const fs::path zip =
            folder.Write("a.zip", ZAV::Test::CraftZip({"big.bin", ZAV::Test::RawDeflated(c.stated + c.more), 8,
                                                       crc, c.stated.size()}));
        folder.Write("out/mine.txt", "the player's");
        const uint64_t before = BytesWritten();
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located("big\\.bin - archived file is damaged \\(more than " +
                                         std::to_string(c.stated.size()) + " bytes\\)\\.")));
        // Room for the stated bytes and for a page of anything else the export writes.
        EXPECT_LE(BytesWritten() - before, c.stated.size() + 4096);
        EXPECT_EQ(Contents(folder / "out"), (std::map<std::string, std::string>{{"mine.txt", "the player's"}}));
    }
}

// Undamaged archives on the format's limits are read, not called damaged. With 65,535 entries the
// last is packed with a method the export lacks: its refusal, from the directory alone, shows that
// every record was read, and nothing is written. The entry past 4 GiB lies in a sparse file.
TEST(ArchiveHelpers, ArchivesOnTheFormatsLimitsAreRead)
{
    const std::string content = "the last entry's content";
    for (const bool many : {false, true}) {
        ZAV::Test::SCraftedEntry last = ZAV::Test::StoredEntry("last.txt", content);
        if (many)
            last = {"last.bin", "packed bytes", 93, 0, 5000};
        for (const ZAV::Test::SLimitArchive& archive : ZAV::Test::ArchivesOnTheLimits(last)) {
            const bool manyEntries = std::string(archive.name).starts_with("Entries");
            if (many != manyEntries)
                continue;
            SCOPED_TRACE(archive.name);
            CTempFolder folder;
            ZAV::Test::WriteSparse(folder / "a.zip", archive.bytes, archive.start);
            if (many) {
                ExpectRefusedBeforeWriting(folder / "a.zip", folder,
                                           "last.bin - packed with method 93, a compression method the game "
                                           "can't unpack.");
                continue;
            }
            EXPECT_NO_THROW(ExtractArchive(folder / "a.zip", folder / "out", false));
            EXPECT_EQ(Contents(folder / "out"), (std::map<std::string, std::string>{{"last.txt", content}}));
        }
    }
}

// A FIFO named like an archive, with no writer, is refused at once, not waited on in open().
TEST(ArchiveHelpers, AFileThatIsNotRegularIsRefusedWithoutWaiting)
{
    CTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "a.zip").c_str(), 0644), 0);
    std::string thrown;
    ZAV::Test::FailUnlessReturnsWithin(
        std::chrono::seconds(20), [&] { thrown = ThrownMessage(folder / "a.zip", folder / "out"); },
        "the export of a FIFO");
    EXPECT_THAT(thrown, MatchesRegex(Located(".*a\\.zip - can't open archive: it is not a regular file\\.")));
    EXPECT_FALSE(folder.Has("out"));
}

} // namespace
