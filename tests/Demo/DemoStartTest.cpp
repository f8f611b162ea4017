// The demo game as the build lays it out for scripts/play: the real program started in each of
// the two layouts (the pack and the plain folder) with a fresh storage folder, on an X server of
// its own, so that no other test's window covers it. It must reach "StartApplication", play the
// intro movie, load the menu's and the room's pictures on its loading screen (its log line) and
// then show the main menu, checked by pixels in a few regions of its window; and it quits only
// after the player has said Yes to its question.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoHeight;
using ZAV::Test::kDemoWidth;
using ZAV::Test::kQuestionNo;
using ZAV::Test::kQuestionYes;
using ZAV::Test::SMeanColour;
using ZAV::Tools::SWindowPixels;

// The intro movie over the whole window: the lantern's flame in the middle, warm where the menu
// has its first button's violet face.
bool ShowsTheIntro(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth || capture.height != kDemoHeight)
        return false;
    const SMeanColour flame = ZAV::Test::MeanOf(capture, kDemoWidth / 2 - 10, 312, 20, 20);
    return flame.r > 150 && flame.r > flame.b + 40;
}

class DemoStart : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoStart, ShowsTheIntroThenTheMainMenu)
{
    CDemoProcess demo(GetParam());
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.Start()) << "the demo did not reach StartApplication; its log:\n" << demo.LogText();

    bool sawIntro = false;
    const std::string problems = demo.WaitForPicture([&sawIntro](const SWindowPixels& capture) {
        sawIntro = sawIntro || ShowsTheIntro(capture);
        return ZAV::Test::MainMenuProblems(capture);
    });
    EXPECT_TRUE(sawIntro) << "the intro movie was not on screen before the menu";
    // The loading screen comes between the intro and the menu; its line may reach the log a
    // moment after the menu's picture.
    EXPECT_TRUE(demo.WaitForLog("Script: Loaded ", 5s)) << "the loading screen did not finish; the log:\n"
                                                        << demo.LogText();
    EXPECT_EQ(problems, "") << "the main menu is not on screen; the log:\n" << demo.LogText();
    EXPECT_TRUE(demo.Running()) << "the demo ended; the log:\n" << demo.LogText();
}

INSTANTIATE_TEST_SUITE_P(PlayLayouts, DemoStart, ::testing::Values("game", "folder"));

// The question's panel in the middle of the window with its title in gold above the buttons (the
// box is as high as its one line needs, so the title stands low), and the Yes and No buttons'
// violet faces at their places (Screens/MessageBox.lua).
std::string QuestionProblems(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth || capture.height != kDemoHeight)
        return "the window is " + std::to_string(capture.width) + " x " + std::to_string(capture.height);
    std::ostringstream problems;
    const int gold = ZAV::Test::CountPixels(capture, kDemoWidth / 2 - 150, 300, 300, 170, ZAV::Test::IsGold);
    if (gold < 40)
        problems << "title has " << gold << " gold pixels; ";
    for (const ZAV::Test::SPoint button : {kQuestionYes, kQuestionNo})
        if (!ZAV::Test::ShowsButtonAt(capture, button))
            problems << "no button at " << button.x << "; ";
    return problems.str();
}

// Esc and Q on the menu and the window's close (Alt+F4) ask before the demo quits: No returns to
// the menu, Yes ends the program cleanly.
TEST(DemoQuit, AsksFirstAndQuitsOnYesOnly)
{
    CDemoProcess demo;
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();

    for (const char* keys : {"Escape", "q"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(demo.PressKeys(keys));
        ASSERT_TRUE(demo.WaitForLog("Script: Asked to quit")) << demo.LogText();
        EXPECT_EQ(demo.WaitForPicture(&QuestionProblems), "");
        ASSERT_TRUE(demo.ClickUntilLogged(kQuestionNo, "Closed screen MessageBox")) << demo.LogText();
        EXPECT_EQ(demo.WaitForMenu(), "") << "No did not return to the menu";
        ASSERT_TRUE(demo.Running()) << demo.LogText();
    }

    ASSERT_TRUE(demo.PressKeys("alt+F4"));
    ASSERT_TRUE(demo.WaitForLog("Script: Asked to quit")) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(&QuestionProblems), "");
    // Yes is clicked again while the demo runs: a click that a busy program takes as press and
    // release in one frame does nothing.
    EXPECT_EQ(demo.QuitBy([&demo] { demo.ClickAt(kQuestionYes.x, kQuestionYes.y); }), 0)
        << "Yes did not end the demo cleanly; the log:\n"
        << demo.LogText();
}

} // namespace
