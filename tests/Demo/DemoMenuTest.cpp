// The demo's main menu on the real program: the credits roll (their picture moves up over time)
// and return to the menu on Esc and on their Back button; Quit ends the demo with exit code 0
// (answering Yes when the demo asks first), closes the log and leaves the settings and the
// player's profile behind.
#include "DemoGame.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoHeight;
using ZAV::Test::kDemoWidth;
using ZAV::Test::SPoint;
using ZAV::Tools::SWindowPixels;
using testing::Contains;
using testing::HasSubstr;

constexpr SPoint kCreditsBack = {kDemoWidth - 200, kDemoHeight - 70};
constexpr SPoint kCreditsWallpaper = {200, kDemoHeight - 150};
// The roll runs between the credits' buttons, which stand at the sides.
constexpr int kRollLeft = 420;
constexpr int kRollWidth = kDemoWidth - 2 * kRollLeft;
// How far the roll must have moved up to count as rolling.
constexpr int kRollRise = 60;

// The credits over the whole window: their own buttons, the menu's gone.
std::string CreditsProblems(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth || capture.height != kDemoHeight)
        return "no window";
    std::string problems;
    if (!ZAV::Test::ShowsButtonAt(capture, kCreditsBack) || !ZAV::Test::ShowsButtonAt(capture, kCreditsWallpaper))
        problems += "the credits' buttons are not there; ";
    if (ZAV::Test::ShowsButtonAt(capture, ZAV::Test::kMenuQuit))
        problems += "the menu's Quit button shows; ";
    return problems;
}

// The highest row of the roll with gold in it (the logos and the groups' captions); -1 when none.
int RollTop(const SWindowPixels& capture)
{
    for (int y = 0; y < kDemoHeight; ++y)
        if (ZAV::Test::CountPixels(capture, kRollLeft, y, kRollWidth, 1, ZAV::Test::IsGold) >= 5)
            return y;
    return -1;
}

class DemoMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
    }

    // Opens the credits from the menu and waits until their roll has moved up; empty when it
    // did, else what was wrong.
    std::string WatchTheRoll()
    {
        if (!demo.ClickUntilLogged(ZAV::Test::kMenuCredits, "Opened screen Credits"))
            return "the credits did not open";
        demo.RestPointer();
        int firstTop = -1;
        const std::string shown = demo.WaitForPicture([&firstTop](const SWindowPixels& capture) {
            std::string problems = CreditsProblems(capture);
            firstTop = RollTop(capture);
            if (problems.empty() && firstTop < kRollRise)
                problems = "the roll's top is at " + std::to_string(firstTop);
            return problems;
        });
        if (!shown.empty())
            return "the credits are not on screen: " + shown;
        int top = firstTop;
        const std::string rolled = demo.WaitForPicture([&top, firstTop](const SWindowPixels& capture) {
            top = RollTop(capture);
            return top >= 0 && top <= firstTop - kRollRise ? std::string()
                                                           : "the roll's top is at " + std::to_string(top);
        });
        return rolled.empty() ? "" : "the roll did not move up from " + std::to_string(firstTop) + ": " + rolled;
    }

    CDemoProcess demo;
};

TEST_F(DemoMenu, TheCreditsRollAndReturnToTheMenuOnEscAndOnBack)
{
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();

    EXPECT_EQ(WatchTheRoll(), "") << demo.LogText();
    ASSERT_TRUE(demo.PressKeys("Escape"));
    ASSERT_TRUE(demo.WaitForLog("Closed screen Credits")) << demo.LogText();
    EXPECT_EQ(demo.WaitForMenu(), "") << "Esc did not bring the menu back";
    // The Esc that closed the credits is not the menu's too.
    EXPECT_FALSE(demo.HasLogged("Asked to quit")) << demo.LogText();

    EXPECT_EQ(WatchTheRoll(), "") << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(kCreditsBack, "Closed screen Credits")) << demo.LogText();
    EXPECT_EQ(demo.WaitForMenu(), "") << "Back did not bring the menu back";
    EXPECT_TRUE(demo.Running()) << demo.LogText();
}

// The Console button names the console's key only in a build that has the console; the pack
// layout's program, a shipped game's, says that it has none.
TEST(DemoMenuConsole, TheConsoleButtonSaysWhetherThisBuildHasTheConsole)
{
    struct Case {
        const char* layout;
        const char* said;
    };
    for (const Case& c :
         {Case{"game", "Console hint: CONSOLE_MISSING"}, Case{"console", "Console hint: CONSOLE_HINT"}}) {
        SCOPED_TRACE(c.layout);
        CDemoProcess demo(c.layout);
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
        ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
        ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuConsole, "Opened screen MessageBox")) << demo.LogText();
        EXPECT_TRUE(demo.HasLogged(c.said)) << demo.LogText();
    }
}

TEST_F(DemoMenu, QuitEndsTheDemoWithExitCodeZeroAndLeavesTheSettingsAndThePlayer)
{
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    EXPECT_EQ(demo.QuitBy([this] { demo.ClickAt(ZAV::Test::kMenuQuit.x, ZAV::Test::kMenuQuit.y); }), 0)
        << demo.LogText();
    EXPECT_THAT(demo.LogText(), HasSubstr("Info:    Log is closed."));

    boost::property_tree::ptree settings;
    std::istringstream text(demo.ReadSettings());
    ASSERT_NO_THROW(boost::property_tree::read_json(text, settings)) << demo.ReadSettings();
    EXPECT_EQ(settings.get<int>("Layout.Width", 0), kDemoWidth);
    EXPECT_EQ(settings.get<int>("Layout.Height", 0), kDemoHeight);
    EXPECT_EQ(settings.get<int>("Layout.Fullscreen", -1), 0);
    EXPECT_EQ(settings.get<int>("Configuration.LogLevel", 0), 3);
    EXPECT_THAT(demo.PlayerFiles(), Contains("Player.save"));
}

// The quit question is one line: its box stands around that line, its title and the buttons, not
// over the panel picture's whole height (which put its top border at y 174). Its top border is the
// highest row of the box's width that is mostly the border's gold, dimmed a little by the scaling.
TEST_F(DemoMenu, TheQuitQuestionsBoxIsAsHighAsItsText)
{
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuQuit, "Opened screen MessageBox")) << demo.LogText();
    demo.RestPointer();
    const SWindowPixels capture = demo.SteadyCapture();
    EXPECT_EQ(demo.KeepScreenshot(capture, "quit_question.png"), "");
    const auto isBorder = [](int r, int g, int b) { return r > 150 && g > 120 && b < 120; };
    int top = -1;
    for (int y = 150; y < ZAV::Test::kQuestionYes.y && top < 0; ++y)
        if (ZAV::Test::CountPixels(capture, kDemoWidth / 2 - 340, y, 680, 1, isBorder) >= 500)
            top = y;
    // Title, one line of text and the buttons' upper edge (y 484) fit in under 180 pixels.
    EXPECT_GT(top, ZAV::Test::kQuestionYes.y - 36 - 180) << "the box's top border at " << top;
    // Yes stays where it was.
    EXPECT_EQ(demo.QuitBy([this] { demo.ClickAt(ZAV::Test::kQuestionYes.x, ZAV::Test::kQuestionYes.y); }), 0)
        << demo.LogText();
}

} // namespace
