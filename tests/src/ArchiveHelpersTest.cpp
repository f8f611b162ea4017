#include "src/ArchiveHelpers.h"

#include "src/ZAVException.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <minizip/zip.h>

namespace {

using ZAV::ExtractArchive;
using ZAV::Test::CTempFolder;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
namespace fs = boost::filesystem;

struct SEntry {
    std::string name;  // a name ending in "/" is a folder entry
    std::string content;
};

// Writes a ZIP archive with minizip's writer; `stored` keeps the entries uncompressed.
fs::path MakeZip(const fs::path& path, const std::vector<SEntry>& entries, bool stored = false) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const SEntry& entry : entries) {
        zip_fileinfo info{};
        EXPECT_EQ(zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, stored ? 0 : Z_DEFLATED,
                                        stored ? 0 : Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        if (!entry.content.empty()) {
            EXPECT_EQ(zipWriteInFileInZip(zip, entry.content.data(),
                                          static_cast<unsigned>(entry.content.size())),
                      ZIP_OK);
        }
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

std::string ThrownMessage(const fs::path& archive, const fs::path& destination) {
    try {
        ExtractArchive(archive, destination, false);
    } catch (const ZAV::ZAVException& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

std::string Located(const std::string& text) {
    return "\\.\\.\\\\\\.\\.\\\\src\\\\ArchiveHelpers\\([0-9]+\\): " + text;
}

TEST(ArchiveHelpers, ExtractsFilesAndFoldersKeepingTheirNames) {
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

TEST(ArchiveHelpers, NamedAfterTheArchiveTheLastEntryOfAnExtensionWins) {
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

TEST(ArchiveHelpers, RefusesEntriesThatLeaveTheDestination) {
    for (const char* name : {"../evil.txt", "safe/../../evil.txt", "..\\evil.txt", "/evil.txt",
                             "C:/evil.txt", "c:evil.txt", ".."}) {
        SCOPED_TRACE(name);
        CTempFolder folder;
        const fs::path zip = MakeZip(folder / "bad.zip", {{"fine.txt", "ok"}, {name, "payload"}});
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located(".* - entry would be written outside .*out\\.")));
        EXPECT_EQ(folder.Read("out/fine.txt"), "ok");
        EXPECT_FALSE(folder.Has("evil.txt"));
        EXPECT_FALSE(fs::exists("/evil.txt"));
    }
}

TEST(ArchiveHelpers, MissingOrDamagedArchiveCreatesNothing) {
    CTempFolder folder;
    folder.Write("junk.zip", "this is not a zip archive at all");
    for (const char* archive : {"missing.zip", "junk.zip"}) {
        SCOPED_TRACE(archive);
        EXPECT_THAT(ThrownMessage(folder / archive, folder / "out"),
                    MatchesRegex(Located(".*" + std::string(archive) +
                                         " - can't open archive\\.")));
        EXPECT_FALSE(folder.Has("out"));
    }
}

TEST(ArchiveHelpers, DamagedEntryDataIsReported) {
    CTempFolder folder;
    const std::string content = "CONTENT-THAT-WILL-BE-DAMAGED";
    const fs::path zip = MakeZip(folder / "damaged.zip", {{"data.bin", content}}, true);
    std::string bytes = folder.Read("damaged.zip");
    const std::size_t at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    folder.Write("damaged.zip", bytes);
    EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                MatchesRegex(Located("data\\.bin - can't read archived file\\.")));
}

TEST(ArchiveHelpers, UnwritableTargetPassesTheWriteErrorThrough) {
    CTempFolder folder;
    folder.Write("out/blocked/keep.txt", "a folder stands where the file goes");
    const fs::path zip = MakeZip(folder / "a.zip", {{"blocked", "file"}});
    EXPECT_THAT(ThrownMessage(zip, folder / "out"), HasSubstr("Can't open file for writing"));
}

TEST(ArchiveHelpers, FolderThatAnEarlierFileStandsInIsTheEnginesError) {
    // Found by fuzzing: the file "data" first, then entries inside a folder of that name.
    for (const char* inside : {"data/", "data/inner/values.bin"}) {
        SCOPED_TRACE(inside);
        CTempFolder folder;
        const fs::path zip = MakeZip(folder / "a.zip", {{"data", "a file"}, {inside, "x"}});
        EXPECT_THAT(ThrownMessage(zip, folder / "out"),
                    MatchesRegex(Located(std::string(inside) + " - can't create folder .*")));
        EXPECT_EQ(folder.Read("out/data"), "a file");
    }
}

} // namespace
