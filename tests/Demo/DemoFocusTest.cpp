// The demo losing the window's focus and getting it back on the real program, as a player does by
// switching to another window (or minimising the game) and back.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using ZAV::Test::CDemoProcess;

// The theme lasts 20 seconds; it may have only just begun when the focus comes back.
constexpr std::chrono::seconds kThemePatience{60};

// The engine gives the music back without its loop after a lost focus, so the looping theme ends
// once and the engine asks the game for the next track: the demo plays on, the theme again.
TEST(DemoFocus, TheThemeEndsOnceAfterTheFocusCameBackAndPlaysAgain)
{
    CDemoProcess demo;
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    ASSERT_TRUE(demo.ClickAt(ZAV::Test::kMenuSky.x, ZAV::Test::kMenuSky.y));

    ASSERT_TRUE(demo.WaitForLog("Script: Focus lost", CDemoProcess::kPatience, [&demo] { demo.LoseFocus(); }))
        << demo.LogText();
    ASSERT_TRUE(demo.WaitForLog("Script: Focus back", CDemoProcess::kPatience, [&demo] { demo.RegainFocus(); }))
        << demo.LogText();
    EXPECT_TRUE(demo.WaitForLog("Script: Music ended: theme", kThemePatience)) << demo.LogText();
    EXPECT_TRUE(demo.Running()) << demo.LogText();
    EXPECT_EQ(demo.Quit(), 0) << demo.LogText();
}

} // namespace
