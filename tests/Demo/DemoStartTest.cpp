// The demo game as the build lays it out for scripts/play: the real program started in each of
// the two layouts (the pack and the plain folder) with a fresh storage folder, on an X server of
// its own, so that no other test's window covers it. It must reach "StartApplication", play the
// intro movie and then show the main menu, checked by pixels in a few regions of its window.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoHeight;
using ZAV::Test::kDemoWidth;
using ZAV::Tools::SWindowPixels;

// The intro movie over the whole window: the lantern's flame in the middle, warm where the menu
// has its first button's violet face.
bool ShowsTheIntro(const SWindowPixels& capture)
{
    if (capture.width != kDemoWidth || capture.height != kDemoHeight)
        return false;
    const ZAV::Test::SMeanColour flame = ZAV::Test::MeanOf(capture, kDemoWidth / 2 - 10, 312, 20, 20);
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
    EXPECT_EQ(problems, "") << "the main menu is not on screen; the log:\n" << demo.LogText();
    EXPECT_TRUE(demo.Running()) << "the demo ended; the log:\n" << demo.LogText();
}

INSTANTIATE_TEST_SUITE_P(PlayLayouts, DemoStart, ::testing::Values("game", "folder"));

} // namespace
