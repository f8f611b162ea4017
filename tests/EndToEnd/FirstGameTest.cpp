// The guide's first game (examples/first-game) as a game maker runs it: the real program beside
// the game's folder, or beside the same content packed by pack_builder. The player clicks Quit.
#include "GameProcess.h"

#include "support/LogLines.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <string>

namespace ZAV {
namespace {

namespace fs = boost::filesystem;
using Test::CGameProcess;

// The storage folder its config.json names.
constexpr const char* kFirstGameStorage = "My Studio/First Game/PE";
// The Quit button lies at the middle of the virtual screen.
constexpr int kQuitX = 683;
constexpr int kQuitY = 384;

fs::path FirstGameSource()
{
    return fs::path(ZAV_TEST_SOURCE_DIR) / "examples" / "first-game";
}

void CopyFolder(const fs::path& from, const fs::path& to)
{
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (fs::is_directory(it->status()))
            fs::create_directories(target);
        else
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    }
}

enum class ELayout { Folder, Pack };

struct SLayoutCase {
    const char* name;
    ELayout layout;
};

class FirstGame : public testing::TestWithParam<SLayoutCase> {};

TEST_P(FirstGame, StartsAndItsQuitButtonEndsItWithoutAnError)
{
    ZAV_REQUIRE_DISPLAY();
    CGameProcess game(ZAV_TEST_PROGRAM, kFirstGameStorage);
    fs::copy_file(FirstGameSource() / "config.json", game.GameFolder() / "config.json");
    if (GetParam().layout == ELayout::Folder) {
        CopyFolder(FirstGameSource() / "assets", game.GameFolder() / "assets");
    } else {
        // As the guide packs it, with the program's own pack password.
        fs::create_directories(game.GameFolder() / "assets");
        const fs::path output = game.GameFolder().parent_path() / "pack_builder.txt";
        Tools::CGameProcess builder(ZAV_TEST_PACK_BUILDER,
                                    {(FirstGameSource() / "assets").string(),
                                     (game.GameFolder() / "assets" / "game.pak").string(), "--build-password",
                                     "--prefix", "assets"},
                                    {}, output.string());
        ASSERT_EQ(builder.WaitForExit(CGameProcess::kPatience), std::optional<int>(0));
        ASSERT_FALSE(fs::exists(game.GameFolder() / "assets" / "Scripts"));
    }

    game.Start();
    ASSERT_TRUE(game.WaitForLog("Script: The first game has started")) << game.LogText() << game.ErrorOutput();
    ASSERT_TRUE(game.ClickAt(kQuitX, kQuitY));
    EXPECT_EQ(game.WaitForExit(), 0) << game.LogText() << game.ErrorOutput();
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Script: Quit"), std::string::npos) << log;
    EXPECT_EQ(ZAV::Test::ErrorLineCount(log), 0u) << log;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FirstGame,
                         testing::Values(SLayoutCase{"Folder", ELayout::Folder},
                                         SLayoutCase{"Pack", ELayout::Pack}),
                         [](const testing::TestParamInfo<SLayoutCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace ZAV
