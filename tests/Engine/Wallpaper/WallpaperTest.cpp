/*
 * Tests exporting game resources into the player's documents folder and setting the desktop
 * wallpaper. The fixture builds a pack of sample files and ZIP archives and attaches it. It points
 * the wallpaper services at a storage folder and a documents folder inside a temporary folder, and
 * it replaces the program starter so gsettings calls are recorded rather than run.
 * SaveResourceIntoDocumetsFolder copies a file or unpacks an archive; on any refusal it answers
 * false with one logged error line and leaves nothing behind. SetSystemWallpaper keeps a copy in
 * storage, exports as well when asked, and sets the picture only on GNOME-like desktops.
 */
#include "Engine/Wallpaper/ResourceExport.h"
#include "Engine/Wallpaper/Wallpaper.h"
#include "Engine/Wallpaper/WallpaperScript.h"
#include "Engine/Wallpaper/WallpaperServices.h"

#include "Strings/StringUtils.h"
#include "System/Linux/DesktopWallpaper.h"
#include "core/NRE.h"
#include "core/nrePackWriter.h"
#include "support/EnvironmentOverride.h"
#include "support/ForkedChild.h"
#include "support/HeadlessNRE.h"
#include "support/LogCapture.h"
#include "support/ScriptTesting.h"
#include "support/TempFolder.h"
#include "Scripting/ScriptManager.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace ZAV {
namespace {

using ZAV::Test::CEnvironmentOverride;
using ZAV::Test::CLogCapture;
using ZAV::Test::CTempFolder;
using Test::GlobalText;
using Test::RunScript;
using testing::HasSubstr;
namespace fs = boost::filesystem;

// A ZIP archive as bytes, entries named exactly as given.
std::string Archive(const fs::path& scratch, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The scratch file is closed at the end of the block before its bytes are read back, then
    // removed, so nothing of it stays in outside_, whose contents later tests check.
    const fs::path path = scratch / "archive.tmp";
    {
        nrePackWriter writer(path, "");
        for (const auto& [name, content] : entries)
            writer.AddEntry(name, content.data(), content.size());
        writer.Close();
    }
    boost::filesystem::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Every file below the folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    // A missing folder lists as empty, so a documents folder that was never made compares equal to
    // an empty vector.
    if (!fs::exists(folder))
        return files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
        if (fs::is_regular_file(it->path()))
            files.push_back(it->path().lexically_relative(folder).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// How many "..\\module(line): " locations the text holds.
int SourceLocations(const std::string& text)
{
    // Matches a run without spaces, colons or parentheses that holds a backslash, followed by
    // "(digits): ". For example, "Engine\Wallpaper\Wallpaper(57): " counts once.
    static const std::regex location(R"([^\s:()]*\\[^\s:()]*\([0-9]+\): )");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), location), std::sregex_iterator()));
}

// The game folder (also the current folder) with one attached pack of bonus content, a
// documents folder and a storage folder inside the test's own folder, and the wallpaper's
// program starts recorded.
class WallpaperTest : public testing::Test {
protected:
    WallpaperTest() : previousFolder_(FS::GetCurrentPath())
    {
        // Relative resource names such as "loose.txt" resolve against the game folder, so files a
        // test writes there can be exported as loose files.
        FS::SetCurrentPath(game_.Path());
        const fs::path scratch = outside_.Path();
        {
            // Sample content: an archive with a folder, a plain picture, an archive with an entry
            // leaving its folder, archives of one and two entries, one with an entry under a
            // private-folder name, bytes that do not form an archive, and a text file.
            nrePackWriter writer(game_ / "bonus.pak", "");
            writer.Add("bonus/Extras.ZIP", Archive(scratch, {{"Extras/readme.txt", "read me"},
                                                             {"Extras/art/poster.png", "poster bytes"}}));
            writer.Add("bonus/poster.jpg", "jpeg bytes");
            writer.Add("bonus/escape.zip",
                       Archive(scratch,
                               {{"fine.txt", "fine"}, {"../outside.txt", "payload"}, {"later.txt", "never"}}));
            writer.Add("bonus/pic.zip", Archive(scratch, {{"pic/one.txt", "one"}}));
            writer.Add("bonus/damaged.zip", "PK\x03\x04 not an archive after all");
            writer.Add("bonus/two.zip", Archive(scratch, {{"one.txt", "one"}, {"two.txt", "two"}}));
            writer.Add("bonus/private.zip",
                       Archive(scratch, {{"fine.txt", "fine"}, {".zav-1-Ab12Cd/x.txt", "x"}}));
            writer.Add("bonus/notes.txt", "the game's notes");
            writer.Close();
        }
        nre_ = NRE_Create();
        nre_->Resource_AttachPack(ToWideString((game_ / "bonus.pak").string()), "");
        // Both services read the members through this at each call, so the folders need not exist
        // until an export makes them.
        SetWallpaperServices({[this] { return storage_; }, [this] { return documents_; }});
        // The starter records each argument list and answers starterResult_, read at each call, so
        // a test makes starts fail by setting it first.
        previousStarter_ = System::SetWallpaperProgramStarter([this](const std::vector<std::string>& arguments) {
            started_.push_back(arguments);
            return starterResult_;
        });
    }
    ~WallpaperTest() override
    {
        // Undone in the reverse order of the constructor: the starter, the services, the engine,
        // then the current folder.
        System::SetWallpaperProgramStarter(std::move(previousStarter_));
        SetWallpaperServices({});
        nre_->System_Release();
        FS::SetCurrentPath(previousFolder_);
    }

    CTempFolder game_;
    // Holds the documents and storage folders; anything else written here escaped them.
    CTempFolder outside_;
    // The fixture creates neither folder, and tests rely on the documents folder being absent at
    // first.
    fs::path documents_ = outside_ / "home/Documents";
    fs::path storage_ = outside_ / "storage";
    fs::path previousFolder_;
    ZAV::Test::CHeadlessPlatform platform_{game_.Path()};
    NRE* nre_ = nullptr;
    // Every test starts on a GNOME-like desktop unless it overrides this variable again.
    CEnvironmentOverride desktop_{"XDG_CURRENT_DESKTOP", std::string("ubuntu:GNOME")};
    std::vector<std::vector<std::string>> started_;
    int starterResult_ = 0;
    System::ProgramStarter previousStarter_;
    // Built before the constructor body runs, so log lines from the fixture's own setup are
    // captured too.
    CLogCapture log_;
};

TEST_F(WallpaperTest, AnArchiveFromAPackIsUnpackedIntoACreatedDocumentsFolder)
{
    ASSERT_FALSE(fs::exists(documents_));
    // The documents folder is created for the export, and only the archive's entries are kept, not
    // the archive itself.
    EXPECT_TRUE(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP"));
    EXPECT_EQ(FilesBelow(documents_), (std::vector<std::string>{"Extras/art/poster.png", "Extras/readme.txt"}));
    EXPECT_EQ(outside_.Read("home/Documents/Extras/readme.txt"), "read me");
}

TEST_F(WallpaperTest, OtherFilesAreCopiedAsTheyAre)
{
    SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "Game Art/Poster.jpg");
    game_.Write("loose.zip.txt", "loose");
    // A loose file whose name merely contains ".zip" is copied, not unpacked.
    SaveResourceIntoDocumetsFolder("loose.zip.txt", "notes.txt");
    EXPECT_EQ(FilesBelow(documents_), (std::vector<std::string>{"Game Art/Poster.jpg", "notes.txt"}));
    EXPECT_EQ(outside_.Read("home/Documents/Game Art/Poster.jpg"), "jpeg bytes");
}

TEST_F(WallpaperTest, AnArchiveOverAFileOfTheSameNameLeavesThatFile)
{
    outside_.Write("home/Documents/Extras.ZIP", "the player's own");
    // The player's file named like the archive stays, and the entries still unpack beside it.
    EXPECT_TRUE(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP"));
    EXPECT_EQ(outside_.Read("home/Documents/Extras.ZIP"), "the player's own");
    EXPECT_EQ(FilesBelow(documents_),
              (std::vector<std::string>{"Extras.ZIP", "Extras/art/poster.png", "Extras/readme.txt"}));
}

// Whatever stops an export, the script hears false, the log says why, and the game goes on:
// nothing is thrown into the script, and nothing lands outside the documents folder.
TEST_F(WallpaperTest, EveryFailedExportIsAnErrorLineAndAFalseAnswer)
{
    struct SCase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> documentsHold; // "name/" is a folder
        const char* source;
        const char* fileName;
        const char* logged;
        std::vector<std::string> filesAfter; // below the documents folder
    };
    // escape.zip holds fine.txt before its leaving entry, yet filesAfter is empty, so nothing from
    // a refused archive is written. Where the player's file sits at "pic", both an entry and a
    // target needing a folder of that name fail.
    const SCase cases[] = {
        {"AFileWhereAnEntrysFolderMustGo",
         {{"pic", "the player's"}},
         "bonus/pic.zip",
         "pic.zip",
         "pic/one.txt - can't create folder",
         {"pic"}},
        {"ADamagedArchive", {}, "bonus/damaged.zip", "damaged.zip", "damaged.zip - can't open archive.", {}},
        {"AnEntryLeavingTheFolder",
         {},
         "bonus/escape.zip",
         "escape.zip",
         "../outside.txt - entry would be written outside",
         {}},
        {"ATargetBelowAnExistingFile",
         {{"pic", "the player's"}},
         "bonus/poster.jpg",
         "pic/poster.jpg",
         "bonus/poster.jpg - not exported to",
         {"pic"}},
        {"ATargetThatIsAFolder",
         {{"poster.jpg/", ""}},
         "bonus/poster.jpg",
         "poster.jpg",
         "Documents/poster.jpg is already there and is kept.",
         {}},
        {"AMissingSource",
         {},
         "bonus/missing.jpg",
         "missing.jpg",
         "bonus/missing.jpg - source file doesn't exists.",
         {}},
        {"AFileNameLeavingTheFolder",
         {},
         "bonus/poster.jpg",
         "../poster.jpg",
         "../poster.jpg - the exported file would leave the documents folder.",
         {}},
        // The next export's clean-up would take such a folder for an ended run's private one.
        {"AFolderNamedAsAPrivateFolder",
         {},
         "bonus/poster.jpg",
         ".zav-1-Ab12Cd/poster.jpg",
         ".zav-1-Ab12Cd/poster.jpg - not exported: the name is kept for the engine's private folders.",
         {}},
        {"AFolderNamedAsAPrivateFolderBeingMade",
         {},
         "bonus/poster.jpg",
         ".zav-new-1-Ab12Cd/poster.jpg",
         ".zav-new-1-Ab12Cd/poster.jpg - not exported: the name is kept for the engine's private folders.",
         {}},
        {"AnArchivesFolderNamedAsAPrivateFolder",
         {},
         "bonus/private.zip",
         "private.zip",
         ".zav-1-Ab12Cd/x.txt - the name is kept for the engine's private folders.",
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh, existing documents folder. Names ending in "/" become
        // folders, and the others become the player's files.
        fs::remove_all(documents_);
        fs::create_directories(documents_);
        for (const auto& [name, content] : c.documentsHold) {
            if (name.back() == '/')
                fs::create_directories(documents_ / name);
            else
                outside_.Write("home/Documents/" + name, content);
        }
        // Only the text logged by this case is examined, from this offset on.
        const std::size_t logged = log_.Text().size();
        EXPECT_FALSE(SaveResourceIntoDocumetsFolder(c.source, c.fileName));
        EXPECT_TRUE(log_.Contains(c.logged)) << log_.Text();
        // One error line with one source location: no location of a deeper layer nested in it.
        EXPECT_EQ(SourceLocations(log_.Text().substr(logged)), 1) << log_.Text().substr(logged);
        EXPECT_EQ(FilesBelow(documents_), c.filesAfter);
        for (const auto& [name, content] : c.documentsHold)
            if (name.back() != '/')
                EXPECT_EQ(outside_.Read("home/Documents/" + name), content);
        for (const std::string& file : FilesBelow(outside_.Path()))
            EXPECT_TRUE(file.starts_with("home/Documents/")) << file;
    }
}

TEST_F(WallpaperTest, WithoutADocumentsFolderNothingIsExported)
{
    // A file stands where the documents folder must be, and neither a copy nor an unpack may
    // replace it.
    outside_.Write("home/Documents", "a file where the folder must be");
    EXPECT_FALSE(SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg"));
    EXPECT_FALSE(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP"));
    EXPECT_TRUE(log_.Contains("bonus/poster.jpg - not exported to"));
    EXPECT_EQ(outside_.Read("home/Documents"), "a file where the folder must be");
}

TEST_F(WallpaperTest, AFileNameLeavingTheDocumentsFolderIsRefused)
{
    // Parent steps with either separator, absolute paths, drive-letter forms and the empty name
    // are all refused with the same line.
    for (const char* name : {"../poster.jpg", "art/../../poster.jpg", "..\\poster.jpg", "/tmp/poster.jpg",
                             "C:\\Users\\poster.jpg", "C:poster.jpg", ""}) {
        SCOPED_TRACE(name);
        SaveResourceIntoDocumetsFolder("bonus/poster.jpg", FS::ToPath(name));
        EXPECT_TRUE(log_.Contains(" - the exported file would leave the documents folder."));
    }
    // Nothing at all is written below outside_, not even the documents folder.
    EXPECT_EQ(FilesBelow(outside_.Path()), std::vector<std::string>{});
}

TEST_F(WallpaperTest, AMissingSourceIsReportedAndWritesNothing)
{
    SaveResourceIntoDocumetsFolder("bonus/missing.zip", "missing.zip");
    EXPECT_TRUE(log_.Contains("bonus/missing.zip - source file doesn't exists."));
    EXPECT_EQ(FilesBelow(documents_), std::vector<std::string>{});
}

TEST_F(WallpaperTest, TheDocumentsFolderDefaultsToTheUsersOne)
{
    // With the services cleared, the folder is taken from XDG_DOCUMENTS_DIR, which the test sets.
    SetWallpaperServices({});
    const CEnvironmentOverride chosen("XDG_DOCUMENTS_DIR", (outside_ / "chosen docs").string());
    SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg");
    EXPECT_EQ(outside_.Read("chosen docs/poster.jpg"), "jpeg bytes");
}

TEST_F(WallpaperTest, AGnomeLikeDesktopGetsTheStoredCopyThroughItsSettings)
{
    // With false the picture is copied to storage as Wallpaper.jpg and nothing is exported. The
    // desktop gets its file URI for both the light and the dark picture.
    SetSystemWallpaper("bonus/poster.jpg", false, "poster.jpg");
    EXPECT_EQ(outside_.Read("storage/Wallpaper.jpg"), "jpeg bytes");
    const std::string uri = "file://" + (storage_ / "Wallpaper.jpg").string();
    EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{
                            {"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri},
                            {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}}));
    EXPECT_FALSE(fs::exists(documents_));

    started_.clear();
    // With true the archive is also unpacked into the documents folder, and the two settings are
    // started again.
    SetSystemWallpaper("bonus/Extras.ZIP", true, "Extras.zip");
    EXPECT_EQ(started_.size(), 2u);
    EXPECT_EQ(FilesBelow(documents_), (std::vector<std::string>{"Extras/art/poster.png", "Extras/readme.txt"}));
}

TEST_F(WallpaperTest, OtherDesktopsAreToldApartAndLeftAlone)
{
    // An empty value and a name that only begins with GNOME are not GNOME-like either.
    for (const char* desktop : {"KDE", "XFCE", "", "GNOMISH"}) {
        SCOPED_TRACE(desktop);
        const CEnvironmentOverride other("XDG_CURRENT_DESKTOP", std::string(desktop));
        SetSystemWallpaper("bonus/poster.jpg", true, "poster.jpg");
    }
    // An unset variable is logged as the desktop unknown.
    const CEnvironmentOverride none("XDG_CURRENT_DESKTOP", std::nullopt);
    SetSystemWallpaper("bonus/poster.jpg", false, "poster.jpg");
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(log_.Contains("Desktop wallpaper not set: the desktop KDE is not supported."));
    EXPECT_TRUE(log_.Contains("Desktop wallpaper not set: the desktop unknown is not supported."));
    // The copy and the export are made all the same.
    EXPECT_EQ(outside_.Read("storage/Wallpaper.jpg"), "jpeg bytes");
    EXPECT_EQ(outside_.Read("home/Documents/poster.jpg"), "jpeg bytes");
}

TEST_F(WallpaperTest, WithoutAnyPictureTheDesktopKeepsItsBackground)
{
    // No stored copy exists yet, so there is nothing to point the desktop at.
    SetSystemWallpaper("bonus/missing.jpg", false, "missing.jpg");
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(log_.Contains("bonus/missing.jpg - wallpaper not set: there is no picture to show."));

    // An earlier copy is still a picture: the desktop is set to it.
    SetSystemWallpaper("bonus/poster.jpg", false, "");
    started_.clear();
    SetSystemWallpaper("bonus/missing.jpg", false, "");
    EXPECT_EQ(started_.size(), 2u);
}

TEST_F(WallpaperTest, ASetterThatCannotStartIsReported)
{
    starterResult_ = ENOENT;
    // A start that answers ENOENT stops the setting after the first call, and the log gives the
    // error's system text.
    SetSystemWallpaper("bonus/poster.jpg", false, "");
    EXPECT_EQ(started_.size(), 1u);
    EXPECT_TRUE(log_.Contains("Desktop wallpaper not set: gsettings cannot start: No such file or directory"));
}

TEST_F(WallpaperTest, ScriptsReachBothThroughTheirGlobals)
{
    CScriptManager scripts;
    RegisterWallpaperScript(scripts.GetState());
    // The file name keeps its case, so the export lands as Poster.JPG; escape.zip is refused and
    // the script gets false.
    RunScript(scripts.GetState(), R"lua(
        SetSystemWallpaper("bonus/poster.jpg", true, "Poster.JPG")
        exported = tostring(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP"))
        refused = tostring(SaveResourceIntoDocumetsFolder("bonus/escape.zip", "escape.zip")))lua");
    EXPECT_EQ(FilesBelow(documents_),
              (std::vector<std::string>{"Extras/art/poster.png", "Extras/readme.txt", "Poster.JPG"}));
    EXPECT_EQ(started_.size(), 2u);
    EXPECT_EQ(GlobalText(scripts.GetState(), "exported"), "true");
    EXPECT_EQ(GlobalText(scripts.GetState(), "refused"), "false");
    EXPECT_TRUE(log_.Contains("entry would be written outside"));
}

// A file of the player's is never replaced, nor a link followed: the export answers false with
// one error line naming the file, and writes nothing, not even the entries before the taken one.
TEST_F(WallpaperTest, AnExportNeverReplacesWhatThePlayerHasThere)
{
    struct SCase {
        const char* name;
        const char* source;
        std::string fileName;
        const char* mine; // below the documents folder, holding "mine"
        const char* link; // below the documents folder, a link to a file outside it
        const char* logged;
    };
    const SCase cases[] = {
        {"APlainExport", "bonus/notes.txt", "notes.txt", "notes.txt", nullptr,
         "Documents/notes.txt is already there and is kept."},
        {"TheEntryOfAOneEntryArchive", "bonus/pic.zip", "pic.zip", "pic/one.txt", nullptr,
         "Documents/pic/one.txt - a file of this name is already there; it is kept."},
        {"TheSecondEntryOfATwoEntryArchive", "bonus/two.zip", "two.zip", "two.txt", nullptr,
         "Documents/two.txt - a file of this name is already there; it is kept."},
        {"ALinkAtAPlainExport", "bonus/notes.txt", "mine.txt", nullptr, "mine.txt",
         "Documents/mine.txt is already there and is kept."},
        {"ALinkAtAnArchiveEntry", "bonus/two.zip", "two.zip", nullptr, "one.txt",
         "Documents/one.txt - a file of this name is already there; it is kept."},
        {"ANameHoldingANulByte", "bonus/notes.txt", std::string("a\0b.txt", 7), nullptr, nullptr,
         "a\\x00b.txt - not exported: the name holds a NUL byte."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds home with elsewhere.txt beside the documents folder; a link made as
        // "../elsewhere.txt" inside Documents resolves to it.
        fs::remove_all(outside_.Path() / "home");
        outside_.Write("home/elsewhere.txt", "outside the documents");
        fs::create_directories(documents_);
        if (c.link != nullptr)
            fs::create_symlink("../elsewhere.txt", documents_ / c.link);
        if (c.mine != nullptr)
            outside_.Write(std::string("home/Documents/") + c.mine, "mine");
        // The listing before the call, link included, must equal the one after it, so any file
        // added or lost fails the case.
        const std::vector<std::string> before = FilesBelow(outside_.Path());
        const std::size_t logged = log_.Text().size();

        EXPECT_FALSE(SaveResourceIntoDocumetsFolder(c.source, FS::ToPath(c.fileName)));
        const std::string log = log_.Text().substr(logged);
        EXPECT_THAT(log, HasSubstr(c.logged));
        EXPECT_EQ(SourceLocations(log), 1) << log;
        EXPECT_EQ(FilesBelow(outside_.Path()), before);
        if (c.mine != nullptr) {
            EXPECT_EQ(outside_.Read(std::string("home/Documents/") + c.mine), "mine");
        }
        EXPECT_EQ(outside_.Read("home/elsewhere.txt"), "outside the documents");
        if (c.link != nullptr) {
            EXPECT_TRUE(fs::is_symlink(documents_ / c.link));
        }
        // The seven-character name would become "a" if cut at its NUL, so no file named a may
        // appear.
        EXPECT_FALSE(fs::exists(documents_ / "a"));
    }
}

// A failed export leaves the documents folder as it was: every folder it made goes again, the
// documents folder (and its parent) included.
TEST_F(WallpaperTest, AFailedExportLeavesNoFolderItMade)
{
    struct SCase {
        const char* name;
        const char* source;
        const char* fileName;
    };
    // Sub/Deeper needs folders two levels below the documents folder, and all of them must go
    // again, along with home, which the fixture never creates.
    for (const SCase& c : {SCase{"AMissingSourceInAFolder", "bonus/missing.png", "Sub/Deeper/x.png"},
                           {"ADamagedArchiveInAFolder", "bonus/damaged.zip", "Sub/damaged.zip"},
                           {"AnEntryLeavingTheFolder", "bonus/escape.zip", "escape.zip"},
                           {"AMissingArchive", "bonus/missing.zip", "Sub/missing.zip"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SaveResourceIntoDocumetsFolder(c.source, c.fileName));
        EXPECT_FALSE(fs::exists(outside_ / "home"));
    }
}

// The archive is not kept, so the folder its name gives plays no part: its entries go into the
// documents folder itself, and no folder is made for it.
TEST_F(WallpaperTest, AnArchiveNamedInAFolderIsUnpackedIntoTheDocumentsFolder)
{
    EXPECT_TRUE(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Sub/Extras.ZIP"));
    EXPECT_EQ(FilesBelow(documents_), (std::vector<std::string>{"Extras/art/poster.png", "Extras/readme.txt"}));
    EXPECT_FALSE(fs::exists(documents_ / "Sub"));
}

// An export killed on the way leaves its private folder (".zav-<process id>-XXXXXX") and, in
// earlier builds, "name.tmp.<process id>" beside the file; one killed while its files were moved
// in leaves part of the set under their names. The next export removes what ended processes
// left and completes the set; what a live process is writing stays.
TEST_F(WallpaperTest, AnExportRemovesWhatKilledExportsLeftAndCompletesTheirSet)
{
    // EndedProcess gives the id of a process that has ended. The parent of the test process is
    // alive while it runs, so its id stands for a live export.
    const std::string ended = std::to_string(ZAV::Test::EndedProcess());
    const std::string live = std::to_string(::getppid());
    // readme.txt already holds the archive's content, as a run killed while moving its files in
    // would leave part of the set.
    outside_.Write("home/Documents/Extras/readme.txt", "read me");
    outside_.Write("home/Documents/.zav-" + ended + "-Ab12Cd/Extras/art/poster.png", "poster bytes");
    outside_.Write("home/Documents/.zav-" + live + "-Ab12Cd/busy.bin", "being written");
    // A partial copy left beside the target, named with the ended process id.
    outside_.Write("home/Documents/poster.jpg.tmp." + ended, "jpeg by");

    EXPECT_TRUE(SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP"));
    EXPECT_TRUE(SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg"));
    // The ended run's folder and the .tmp file are gone, the live run's folder stays, and the set
    // is whole.
    EXPECT_EQ(FilesBelow(documents_),
              (std::vector<std::string>{".zav-" + live + "-Ab12Cd/busy.bin", "Extras/art/poster.png",
                                        "Extras/readme.txt", "poster.jpg"}));
    EXPECT_EQ(outside_.Read("home/Documents/Extras/art/poster.png"), "poster bytes");
    EXPECT_EQ(outside_.Read("home/Documents/poster.jpg"), "jpeg bytes");
}

// A copy of the game in a PID namespace of its own (a sandboxed game) exports into the same
// documents folder: the process ids of the runs outside name no process there, yet the private
// folder of a live export outside stays, while that of a killed run goes.
TEST_F(WallpaperTest, AnExportInAnotherPidNamespaceLeavesALiveExportsFolder)
{
    fs::create_directories(documents_);
    // A live private folder made in this process; the lock file it leaves beside it in the
    // documents folder is expected in the final listing too.
    const FS::CPrivateTemporaryFolder live(documents_);
    outside_.Write((live.Folder() / "busy.bin").lexically_relative(outside_.Path()).string(), "being written");
    const std::string killed = ".zav-" + std::to_string(ZAV::Test::EndedProcess()) + "-Ab12Cd";
    outside_.Write("home/Documents/" + killed + "/half.bin", "half");

    // Taken before the child starts, so inside the child it is the id of the process outside.
    const pid_t outside = ::getpid();
    const ZAV::Test::SChildOutcome sandboxed = ZAV::Test::RunInOwnPidNamespace([this, outside]() -> std::string {
        // What the fault needs: the live export's process id names no process in here.
        if (!FS::HasProcessEnded(outside))
            return "the process outside is seen from the namespace";
        return SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg") ? ""
                                                                                : "not exported: " + log_.Text();
    });
    // The child reports skipped where it cannot get a PID namespace, and the test is skipped then.
    if (sandboxed.skipped)
        GTEST_SKIP() << sandboxed.skippedFor;
    EXPECT_EQ(sandboxed.report, "");
    // The killed run's folder is gone, the live one's file and its lock stay, and the export
    // arrived.
    const std::string liveFolder = live.Folder().lexically_relative(documents_).generic_string();
    const std::string liveLock = (live.Folder().parent_path() / std::string(FS::kPrivateFolderLock))
                                     .lexically_relative(documents_)
                                     .generic_string();
    EXPECT_EQ(FilesBelow(documents_),
              (std::vector<std::string>{liveFolder + "/busy.bin", liveLock, "poster.jpg"}));
}

// The documents folder on another file system than the game, and the system's temporary folder
// on one that is full: exports are written whole all the same, and the earlier wallpaper stays
// until the new one is whole.
TEST_F(WallpaperTest, ExportsAndTheWallpaperWorkAcrossFileSystems)
{
    const ZAV::Test::SChildOutcome documents =
        ZAV::Test::RunWithOwnFileSystem(outside_ / "home", 16u << 20, [this]() -> std::string {
            const bool plain = SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg");
            game_.Write("loose.txt", "loose");
            const bool copied = SaveResourceIntoDocumetsFolder("loose.txt", "loose.txt");
            const bool unpacked = SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP");
            const std::vector<std::string> expected{"Extras/art/poster.png", "Extras/readme.txt", "loose.txt",
                                                    "poster.jpg"};
            return plain && copied && unpacked && FilesBelow(documents_) == expected &&
                           outside_.Read("home/Documents/loose.txt") == "loose"
                       ? ""
                       : "not exported: " + log_.Text();
        });
    // If the child cannot mount, the whole test is skipped; the later children assume mounting
    // works.
    if (documents.skipped)
        GTEST_SKIP() << "this process may not mount file systems";
    EXPECT_EQ(documents.report, "");

    const ZAV::Test::SChildOutcome temporary =
        ZAV::Test::RunWithOwnFileSystem(outside_ / "tmp", 4096, [this]() -> std::string {
            const CEnvironmentOverride tmp("TMPDIR", (outside_ / "tmp").string());
            fs::ofstream(outside_ / "tmp/filler", std::ios::binary) << std::string(8192, 'f');
            const bool unpacked = SaveResourceIntoDocumetsFolder("bonus/Extras.ZIP", "Extras.ZIP");
            const bool copied = SaveResourceIntoDocumetsFolder("bonus/poster.jpg", "poster.jpg");
            return unpacked && copied ? "" : "not exported: " + log_.Text();
        });
    EXPECT_EQ(temporary.report, "");

    const ZAV::Test::SChildOutcome wallpaper =
        ZAV::Test::RunWithOwnFileSystem(storage_, 64u << 10, [this]() -> std::string {
            SetSystemWallpaper("bonus/poster.jpg", false, "");
            outside_.Write("big.jpg", std::string(128u << 10, 'b'));
            SetSystemWallpaper(outside_ / "big.jpg", false, "");
            // The stored copy is still the first picture, and four starts mean each call still ran
            // both settings.
            return outside_.Read("storage/Wallpaper.jpg") == "jpeg bytes" && started_.size() == 4
                       ? ""
                       : "the earlier wallpaper is not kept whole";
        });
    EXPECT_EQ(wallpaper.report, "");
}

TEST(DesktopWallpaper, GnomeLikeDesktopsAreKnownByTheirNames)
{
    struct SCase {
        const char* desktop;
        bool gnomeLike;
    };
    // Names are matched as whole colon-separated parts, without regard to case. A part named GNOME
    // or Unity makes the desktop GNOME-like, while GNOMISH and X-Cinnamon do not.
    for (const SCase& c : {SCase{"GNOME", true},
                           {"ubuntu:GNOME", true},
                           {"GNOME-Classic:GNOME", true},
                           {"GNOME-Flashback:Unity", true},
                           {"Unity", true},
                           {"Budgie:GNOME", true},
                           {"gnome", true},
                           {"KDE", false},
                           {"X-Cinnamon", false},
                           {"XFCE", false},
                           {"", false},
                           {"GNOMISH", false},
                           {"LXQt:GNOMISH", false}}) {
        EXPECT_EQ(System::IsGnomeLikeDesktop(c.desktop), c.gnomeLike) << c.desktop;
    }
}

TEST(DesktopWallpaper, FileUrisEscapeWhatAUriCannotHold)
{
    // A space becomes %20, while slashes and dots stay as they are.
    EXPECT_EQ(System::FileUri("/home/me/.local/share/My Game/Wallpaper.jpg"),
              "file:///home/me/.local/share/My%20Game/Wallpaper.jpg");
    // Each byte of the UTF-8 sequence is escaped on its own, and %, # and ? become %25, %23 and
    // %3F.
    EXPECT_EQ(System::FileUri("/home/j\xC3\xBCrgen/100%#?.jpg"), "file:///home/j%C3%BCrgen/100%25%23%3F.jpg");
}

} // namespace
} // namespace ZAV
