// The demo's players as a player meets them on the real program: the first start makes a
// default player and shows the menu; a player made on the Players screen (a name typed, Enter) is
// listed and chosen, has a profile file and is still the current player after a restart; deleting
// asks first, No keeps the player and Yes removes it with its file. Checked by pixels of the list
// and by the players folder.
#include "DemoGame.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoWidth;
using ZAV::Test::SPoint;
using ZAV::Tools::SWindowPixels;
using testing::ElementsAre;

constexpr SPoint kDelete = {kDemoWidth / 2 - 170, 620};
// The list of players: rows of 40 pixels from its top, the names centred in them.
constexpr int kListLeft = kDemoWidth / 2 - 200;
constexpr int kListWidth = 400;
constexpr int kFirstRowTop = 300;
constexpr int kRowHeight = 40;
constexpr int kRows = 5;
// The line under the list that names the current player.
constexpr int kCurrentLineTop = 526;
constexpr int kCurrentLineHeight = 30;

bool IsLightText(int r, int g, int b)
{
    return r > 150 && g > 150 && b > 150;
}

// The violet bar behind the chosen row, darker towards its ends.
bool IsSelectionBar(int r, int g, int b)
{
    return b > 70 && b > r + 20 && r > g + 10;
}

int RowTop(int row)
{
    return kFirstRowTop + row * kRowHeight;
}

// "X.." for rows with a name, "." for empty rows; the chosen row "C" (with a name) or "c".
std::string ListRows(const SWindowPixels& capture)
{
    std::string rows;
    for (int row = 0; row < kRows; ++row) {
        const bool named = ZAV::Test::CountPixels(capture, kListLeft + 40, RowTop(row) + 6, kListWidth - 80,
                                                  kRowHeight - 12, IsLightText) > 40;
        // The bar's left end, where no name reaches.
        const bool chosen = ZAV::Test::CountPixels(capture, kListLeft + 26, RowTop(row) + 8, 20, kRowHeight - 16,
                                                   IsSelectionBar) > 200;
        rows += chosen ? (named ? 'C' : 'c') : (named ? 'X' : '.');
    }
    return rows;
}

// The Players screen over the menu: its gold title and its Delete button.
std::string PlayersScreenProblems(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth)
        return "no window";
    std::ostringstream problems;
    const int gold = ZAV::Test::CountPixels(capture, kDemoWidth / 2 - 150, 85, 300, 50, ZAV::Test::IsGold);
    if (gold < 300)
        problems << "title has " << gold << " gold pixels; ";
    if (!ZAV::Test::ShowsButtonAt(capture, kDelete))
        problems << "no Delete button; ";
    return problems.str();
}

std::function<std::string(const SWindowPixels&)> PlayersScreenWithRows(const std::string& rows)
{
    return [rows](const SWindowPixels& capture) {
        std::string problems = PlayersScreenProblems(capture);
        if (problems.empty() && ListRows(capture) != rows)
            problems = "the list's rows are " + ListRows(capture) + ", not " + rows;
        return problems;
    };
}

// "true" when the profile marks its player as the current one.
std::string CurrentMark(const CDemoProcess& demo, const std::string& file)
{
    boost::property_tree::ptree profile;
    std::istringstream text(demo.ReadPlayerFile(file));
    try {
        boost::property_tree::read_json(text, profile);
    } catch (const std::exception& error) {
        return std::string("unreadable: ") + error.what();
    }
    return profile.get<std::string>("GameData.Current", "missing");
}

class DemoPlayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
    }

    CDemoProcess demo;
};

TEST_F(DemoPlayers, ANewPlayerIsListedKeptCurrentAfterARestartAndDeletedAfterTheQuestion)
{
    // The first start has no player: the demo makes one and shows the menu.
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    EXPECT_TRUE(demo.HasLogged("Current player name: Player")) << demo.LogText();
    EXPECT_THAT(demo.PlayerFiles(), ElementsAre("Player.save"));
    EXPECT_EQ(CurrentMark(demo, "Player.save"), "true");

    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuPlayers, "Opened screen Profiles")) << demo.LogText();
    demo.RestPointer();
    EXPECT_EQ(demo.WaitForPicture(PlayersScreenWithRows("C....")), "") << "the default player alone, chosen";

    // A name typed and Enter (the field takes every key while the screen shows it): the new
    // player is listed, chosen and current.
    ASSERT_TRUE(demo.TypeText("Alice"));
    ASSERT_TRUE(demo.PressKeys("Return"));
    ASSERT_TRUE(demo.WaitForLog("Added player Alice")) << demo.LogText();
    demo.RestPointer();
    EXPECT_EQ(demo.WaitForPicture(PlayersScreenWithRows("CX...")), "") << "Alice listed first and chosen";
    EXPECT_THAT(demo.PlayerFiles(), ElementsAre("Alice.save", "Player.save"));
    EXPECT_EQ(CurrentMark(demo, "Alice.save"), "true");
    EXPECT_EQ(CurrentMark(demo, "Player.save"), "false");
    const SWindowPixels listed = demo.Capture();

    // The last player is the current one on the next start: the same list, the same chosen row
    // and the same line naming the current player.
    ASSERT_TRUE(demo.RestartToMenu()) << "the second start did not reach the menu; the log:\n" << demo.LogText();
    EXPECT_TRUE(demo.HasLogged("Current player name: Alice")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuPlayers, "Opened screen Profiles")) << demo.LogText();
    demo.RestPointer();
    const std::string sameList = demo.WaitForPicture([&listed](const SWindowPixels& capture) {
        std::string problems = PlayersScreenProblems(capture);
        const int listChanges = ZAV::Test::CountChangedPixels(listed, capture, kListLeft, kFirstRowTop, kListWidth,
                                                              kRows * kRowHeight);
        const int lineChanges = ZAV::Test::CountChangedPixels(listed, capture, kListLeft, kCurrentLineTop,
                                                              kListWidth, kCurrentLineHeight);
        if (listChanges > 20 || lineChanges > 20)
            problems += "the list differs in " + std::to_string(listChanges) +
                        " pixels and the current player's line in " + std::to_string(lineChanges) + "; ";
        return problems;
    });
    EXPECT_EQ(sameList, "") << "the Players screen differs from the one before the restart";

    // Delete asks first: No keeps the player.
    ASSERT_TRUE(demo.ClickUntilLogged(kDelete, "Opened screen MessageBox")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kQuestionNo, "Closed screen MessageBox")) << demo.LogText();
    EXPECT_FALSE(demo.HasLogged("Deleted player")) << demo.LogText();
    EXPECT_THAT(demo.PlayerFiles(), ElementsAre("Alice.save", "Player.save"));

    // Yes deletes the chosen player and its file.
    ASSERT_TRUE(demo.ClickUntilLogged(kDelete, "Opened screen MessageBox")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kQuestionYes, "Deleted player Alice")) << demo.LogText();
    demo.RestPointer();
    const std::string oneLeft = demo.WaitForPicture([](const SWindowPixels& capture) {
        std::string problems = PlayersScreenProblems(capture);
        if (problems.empty() && ListRows(capture).substr(1) != "....")
            problems = "the list's rows are " + ListRows(capture);
        return problems;
    });
    EXPECT_EQ(oneLeft, "") << "one player is left in the list";
    EXPECT_THAT(demo.PlayerFiles(), ElementsAre("Player.save"));
    EXPECT_EQ(demo.Quit(), 0) << demo.LogText();
}

// The name field sends its action for a click on it as well as for Enter: a click in the middle
// of typing adds no player, and Enter adds the whole name.
TEST_F(DemoPlayers, OnlyEnterAddsThePlayerTypedSoFar)
{
    constexpr SPoint kNameField = {kDemoWidth / 2, 220};
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuPlayers, "Opened screen Profiles")) << demo.LogText();
    ASSERT_TRUE(demo.TypeText("Half"));
    ASSERT_TRUE(demo.ClickAt(kNameField.x, kNameField.y));
    ASSERT_TRUE(demo.TypeText("way"));
    ASSERT_TRUE(demo.PressKeys("Return"));
    ASSERT_TRUE(demo.WaitForLog("Added player ")) << demo.LogText();
    EXPECT_TRUE(demo.HasLogged("Added player Halfway")) << demo.LogText();
    EXPECT_THAT(demo.PlayerFiles(), ElementsAre("Halfway.save", "Player.save"));
    EXPECT_EQ(demo.Quit(), 0) << demo.LogText();
}

} // namespace
