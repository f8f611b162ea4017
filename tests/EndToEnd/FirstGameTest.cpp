// The guide's first game (examples/first-game) as a game maker runs it: the real program beside
// the game's folder, or beside the same content packed by pack_builder. The player clicks Quit.
#include "ExampleGame.h"
#include "GameProcess.h"

#include "support/LogLines.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace ZAV {
namespace {

using Test::CGameProcess;

// The storage folder its config.json names.
constexpr const char* kFirstGameStorage = "My Studio/First Game/PE";
// The Quit button lies at the middle of the virtual screen.
constexpr int kQuitX = 683;
constexpr int kQuitY = 384;

class FirstGame : public testing::TestWithParam<Test::SExampleLayoutCase> {};

TEST_P(FirstGame, StartsAndItsQuitButtonEndsItWithoutAnError)
{
    ZAV_REQUIRE_DISPLAY();
    CGameProcess game(ZAV_TEST_PROGRAM, kFirstGameStorage);
    ASSERT_NO_FATAL_FAILURE(ZAV::Test::LayOutExample(game, "first-game", GetParam().layout));

    game.Start();
    ASSERT_TRUE(game.WaitForLog("Script: The first game has started")) << game.LogText() << game.ErrorOutput();
    ASSERT_TRUE(game.ClickAt(kQuitX, kQuitY));
    EXPECT_EQ(game.WaitForExit(), 0) << game.LogText() << game.ErrorOutput();
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Script: Quit"), std::string::npos) << log;
    EXPECT_EQ(ZAV::Test::ErrorLineCount(log), 0u) << log;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FirstGame, testing::ValuesIn(Test::kExampleLayouts), Test::ExampleLayoutName);

} // namespace
} // namespace ZAV
