// Every route by which the engine writes a file the player keeps, tried where a player's disk
// fails it: the target on another file system than the game, on a file system that fills up, and
// the process killed in the middle of the write. The target is always the old file or the new
// one, never empty or cut short.
#include "Engine/Wallpaper/ResourceExport.h"
#include "Engine/Wallpaper/Wallpaper.h"
#include "Engine/Wallpaper/WallpaperServices.h"
#include "Helpers/FileUtils.h"
#include "System/Linux/DesktopWallpaper.h"
#include "src/FileSystem.h"
#include "support/ForkedChild.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/ZipFixtures.h"

#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <random>

namespace ZAV {
namespace {

using Test::CTempFolder;
namespace fs = boost::filesystem;

constexpr std::uint64_t kRoomyFileSystem = 16u << 20;
constexpr std::uint64_t kSmallFileSystem = 128u << 10;
constexpr std::size_t kNewSize = 200u << 10; // more than the small file system holds
constexpr std::size_t kOldSize = 40u << 10;

std::string Bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>('a' + random() % 26);
    return bytes;
}

std::optional<std::string> ReadIfThere(const fs::path& path)
{
    boost::system::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::nullopt;
    fs::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A route of writing: `write` puts the source's bytes at the target's name in `folder` (the
// player's folder) as the engine's caller does.
struct SRoute {
    const char* name;
    const char* target;
    bool replaces; // false: the route never replaces a file there
    std::function<void(const fs::path& source, const fs::path& folder)> write;
};

std::string JsonOf(const std::string& value)
{
    boost::property_tree::ptree tree;
    tree.put("value", value);
    return JsonToString(tree);
}

const std::vector<SRoute>& Routes()
{
    static const std::vector<SRoute> routes{
        {"SaveJsonFile (profiles, settings)", "config.json", true,
         [](const fs::path& source, const fs::path& folder) {
             boost::property_tree::ptree tree;
             tree.put("value", FS::ReadFileToString(source));
             SaveJsonFile(folder / "config.json", tree, false, TreeLimits::kSettings);
         }},
        {"SaveStringToFile (snapshots, console history)", "history.txt", true,
         [](const fs::path& source, const fs::path& folder) {
             FS::SaveStringToFile(folder / "history.txt", FS::ReadFileToString(source));
         }},
        {"SaveUnflushed (the log trimmed at start)", "game.log", true,
         [](const fs::path&, const fs::path& folder) {
             const std::string old = FS::ReadFileToString(folder / "game.log");
             FS::SaveUnflushed(folder / "game.log", {std::string_view(old).substr(kOldSize / 2)});
         }},
        {"CopyResourceFile", "copy.bin", true,
         [](const fs::path& source, const fs::path& folder) { CopyResourceFile(source, folder / "copy.bin"); }},
        {"FS::CopyFile", "copied.bin", true,
         [](const fs::path& source, const fs::path& folder) {
             FS::CopyFile(source, folder / "copied.bin", true);
         }},
        {"SetSystemWallpaper", kWallpaperFileName, true,
         [](const fs::path& source, const fs::path& folder) {
             SetWallpaperServices({[folder] { return folder; }, [folder] { return folder; }});
             SetSystemWallpaper(source, false, {});
         }},
        {"SaveResourceIntoDocumetsFolder", "exported.bin", false,
         [](const fs::path& source, const fs::path& folder) {
             SetWallpaperServices({{}, [folder] { return folder; }});
             SaveResourceIntoDocumetsFolder(source, "exported.bin");
         }},
        {"SaveResourceIntoDocumetsFolder, an archive", "entry.bin", false,
         [](const fs::path& source, const fs::path& folder) {
             SetWallpaperServices({{}, [folder] { return folder; }});
             SaveResourceIntoDocumetsFolder(source.parent_path() / "source.zip", "bonus.zip");
         }},
    };
    return routes;
}

// The game's side: the new content as a file, also packed as "entry.bin" in "source.zip".
fs::path MakeSource(const CTempFolder& game, const std::string& bytes)
{
    const fs::path source = game.Write("source.bin", bytes);
    ZAV::Test::MakeZip(game / "source.zip", {{"entry.bin", bytes}});
    return source;
}

// What the route leaves when it succeeds, found on the test's own file system.
std::string NewContent(const SRoute& route, const fs::path& source, const std::string& old)
{
    CTempFolder reference;
    if (route.replaces)
        reference.Write(route.target, old);
    route.write(source, reference.Path());
    return ReadIfThere(reference / route.target).value_or("(nothing written)");
}

// "" when the target is the old file (absent for a route that never replaces) or, if `mayBeNew`,
// the new one.
std::string CheckOldOrNew(const SRoute& route, const fs::path& target, const std::string& old,
                          const std::string& fresh, bool mayBeNew)
{
    const std::optional<std::string> now = ReadIfThere(target);
    const std::optional<std::string> before = route.replaces ? std::optional<std::string>(old) : std::nullopt;
    if (now == before || (mayBeNew && now == fresh))
        return {};
    return now ? "the target holds " + std::to_string(now->size()) + " bytes, neither old nor new"
               : "the target is gone";
}

// A kind of file system mounted on a folder for a forked child (tests/support/ForkedChild.h).
struct SFileSystem {
    const char* name;
    ZAV::Test::SChildOutcome (*run)(const fs::path& folder, std::uint64_t bytes,
                                    const std::function<std::string()>& body);
};

const std::vector<SFileSystem>& FileSystems()
{
    static const std::vector<SFileSystem> fileSystems{{"a memory file system", &ZAV::Test::RunWithOwnFileSystem},
                                                      {"FAT", &ZAV::Test::RunWithFatFileSystem}};
    return fileSystems;
}

class SavedFiles : public testing::Test {
protected:
    ~SavedFiles() override
    {
        SetWallpaperServices({});
        System::SetWallpaperProgramStarter(std::move(previousStarter_));
    }

    System::ProgramStarter previousStarter_ =
        System::SetWallpaperProgramStarter([](const std::vector<std::string>&) { return 0; });

    CTempFolder game_;
    CTempFolder player_;
    ZAV::Test::CLogCapture log_;
    const std::string old_ = JsonOf(Bytes(kOldSize, 1));
    const fs::path source_ = MakeSource(game_, JsonOf(Bytes(kNewSize, 2)));

    // Runs `check` for every route on each file system of FileSystems() of `bytes` bytes, mounted
    // on the player's folder "mounted" in a child of its own, where the route's target holds the
    // old file first when the route replaces one. `check` answers "" or what went wrong; a file
    // system that cannot be mounted here skips the case with the reason.
    void OnEveryFileSystem(
        std::uint64_t bytes,
        const std::function<std::string(const SRoute&, const fs::path& folder, const std::string& fresh)>& check)
    {
        std::vector<std::string> notMounted;
        for (const SFileSystem& fileSystem : FileSystems()) {
            for (const SRoute& route : Routes()) {
                SCOPED_TRACE(std::string(route.name) + " on " + fileSystem.name);
                const std::string fresh = NewContent(route, source_, old_);
                const fs::path folder = player_ / "mounted";
                const ZAV::Test::SChildOutcome outcome = fileSystem.run(folder, bytes, [&]() -> std::string {
                    if (route.replaces)
                        player_.Write(std::string("mounted/") + route.target, old_);
                    return check(route, folder, fresh);
                });
                if (outcome.skipped) {
                    notMounted.push_back(outcome.skippedFor);
                    break;
                }
                EXPECT_EQ(outcome.report, "");
            }
        }
        if (!notMounted.empty())
            GTEST_SKIP() << testing::PrintToString(notMounted);
    }
};

// The player's folder on another file system than the game: a memory-backed one, and FAT (a
// memory stick, an SD card, a partition shared with another system), which keeps no file modes:
// the mode a copy would get is given where it can be, and its refusal fails nothing.
TEST_F(SavedFiles, OnAnotherFileSystemEveryRouteWritesTheNewFileWhole)
{
    OnEveryFileSystem(kRoomyFileSystem, [&](const SRoute& route, const fs::path& folder,
                                            const std::string& fresh) {
        const std::size_t logged = log_.Text().size();
        route.write(source_, folder);
        const std::optional<std::string> now = ReadIfThere(folder / route.target);
        return now == fresh ? "" : "the target is not the new file: " + log_.Text().substr(logged);
    });
}

// The documents folder a link to a folder on a FAT file system.
TEST_F(SavedFiles, ExportsReachAFatFileSystemThroughALink)
{
    const fs::path folder = player_ / "stick";
    fs::create_symlink("stick", player_ / "linked");
    const ZAV::Test::SChildOutcome outcome =
        ZAV::Test::RunWithFatFileSystem(folder, kRoomyFileSystem, [&]() -> std::string {
            SetWallpaperServices({{}, [this] { return player_ / "linked"; }});
            const bool exported = SaveResourceIntoDocumetsFolder(source_, "exported.bin");
            const bool unpacked = SaveResourceIntoDocumetsFolder(game_ / "source.zip", "bonus.zip");
            return exported && unpacked && ReadIfThere(folder / "exported.bin") == ReadIfThere(source_) &&
                           ReadIfThere(folder / "entry.bin") == ReadIfThere(source_)
                       ? ""
                       : "not exported through the link: " + log_.Text();
        });
    if (outcome.skipped)
        GTEST_SKIP() << outcome.skippedFor;
    EXPECT_EQ(outcome.report, "");
}

int refusedModeError = 0;
int RefuseMode(int, mode_t)
{
    errno = refusedModeError;
    return -1;
}

// What FAT answers when a file is given a mode: ENOSYS through a FUSE driver, EPERM from the
// kernel's driver. Every route writes the new file whole all the same, and only the mode is lost.
TEST_F(SavedFiles, WhereTheFileSystemKeepsNoModesEveryRouteWritesTheNewFileWhole)
{
    for (const int refusal : {ENOSYS, EPERM}) {
        for (const SRoute& route : Routes()) {
            SCOPED_TRACE(std::string(route.name) + ", " + std::strerror(refusal));
            const std::string fresh = NewContent(route, source_, old_);
            CTempFolder folder;
            if (route.replaces)
                folder.Write(route.target, old_);
            refusedModeError = refusal;
            const FS::FileModeCall previous = FS::SetFileModeCall(&RefuseMode);
            const std::size_t logged = log_.Text().size();
            std::string thrown;
            try {
                route.write(source_, folder.Path());
            } catch (const std::exception& error) {
                thrown = error.what();
            }
            FS::SetFileModeCall(previous);
            EXPECT_TRUE(ReadIfThere(folder / route.target) == fresh) << thrown << log_.Text().substr(logged);
        }
    }
}

// A write that fills the disk leaves the old file, nothing beside it, and a line that says why.
TEST_F(SavedFiles, OnAFullFileSystemEveryRouteLeavesTheOldFileAndNoTemporaryOne)
{
    OnEveryFileSystem(kSmallFileSystem,
                      [&](const SRoute& route, const fs::path& folder, const std::string& fresh) {
                          const std::vector<std::string> before = Names(folder);
                          const std::size_t logged = log_.Text().size();
                          std::string failure;
                          try {
                              route.write(source_, folder);
                          } catch (const std::exception& error) {
                              failure = error.what();
                          }
                          failure += log_.Text().substr(logged);
                          const std::string found = CheckOldOrNew(route, folder / route.target, old_, fresh, true);
                          if (!found.empty())
                              return found;
                          if (Names(folder) != before)
                              return std::string("something was left beside the target");
                          // The system's reason: the FUSE driver of FAT answers EPERM for a full disk.
                          const bool written = ReadIfThere(folder / route.target) == fresh;
                          const bool saysWhy = failure.find(std::strerror(ENOSPC)) != std::string::npos ||
                                               failure.find(std::strerror(EPERM)) != std::string::npos;
                          return written || saysWhy ? std::string() : "the failure does not say why: " + failure;
                      });
}

TEST_F(SavedFiles, KilledInTheMiddleOfTheWriteEveryRouteLeavesTheOldFile)
{
    for (const SRoute& route : Routes()) {
        SCOPED_TRACE(route.name);
        const std::string fresh = NewContent(route, source_, old_);
        const fs::path folder = player_ / route.name;
        fs::create_directories(folder);
        if (route.replaces)
            player_.Write(std::string(route.name) + "/" + route.target, old_);
        EXPECT_TRUE(ZAV::Test::KillDuringSaveWrite([&] { route.write(source_, folder); }));
        EXPECT_EQ(CheckOldOrNew(route, folder / route.target, old_, fresh, false), "");
    }
}

// A killed export leaves nothing the player sees, and what it left hidden goes with the next
// export, which puts the whole file in: the folder then holds that file and nothing else.
TEST_F(SavedFiles, WhatAKilledExportLeftGoesWithTheNextOne)
{
    for (const SRoute& route : Routes()) {
        if (route.replaces)
            continue;
        SCOPED_TRACE(route.name);
        const std::string fresh = NewContent(route, source_, old_);
        const fs::path folder = player_ / route.name;
        EXPECT_TRUE(ZAV::Test::KillDuringSaveWrite([&] { route.write(source_, folder); }));
        for (const std::string& name : Names(folder))
            EXPECT_EQ(name.front(), '.') << name;
        route.write(source_, folder);
        EXPECT_EQ(Names(folder), std::vector<std::string>{route.target});
        EXPECT_EQ(ReadIfThere(folder / route.target), fresh);
    }
}

} // namespace
} // namespace ZAV
