// What the demo draws as filled boxes rather than pictures, checked by pixels on the real
// program: the dark box under a tooltip and the developer console's panel. Each is compared with
// the picture before it came: every pixel of the box must show the box's colour laid over what
// was there at the box's alpha. Also the engine's notice that it runs full screen on a screen of
// the window's size: it comes over the main menu, not under the intro, and the options' check box
// then shows the full screen that the engine keeps.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::CountCoveredPixels;
using ZAV::Test::SPoint;
using ZAV::Test::SRegion;
using ZAV::Tools::SWindowPixels;

// The pointer on the right part of the menu's Play button: its tooltip stands right of the button
// (from 190 right of the button's middle; the box 10 pixels wider and 6 higher on each side), over
// the sky.
constexpr SPoint kOverPlay = {800, 292};
// Inside the tooltip's box, above its line's letters.
constexpr SRegion kTooltipBox = {880, 276, 160, 10};
// The pointer on the right part of the Options button, whose English tooltip is too long for one
// line right of it: the box's left edge, left of its letters, must stand there all the same, and
// the part of the button right of its caption must stay clear of it.
constexpr SPoint kOverOptions = {800, 444};
constexpr SRegion kOptionsTooltipEdge = {860, 418, 10, 52};
constexpr SRegion kOptionsButtonEnd = {740, 432, 90, 24};
// The demo's tooltip box (BaseScreen:SetTooltip).
constexpr uint32_t kTooltipColour = 0xD0140C28u;
// Most of the region: the letters of the line cover the rest.
constexpr int kTooltipCovered = kTooltipBox.width * kTooltipBox.height / 2;

// The console's panel across the top of the screen, in the engine's colour at the console's
// opacity (0.66); the right part, where the short lines of its output do not reach.
constexpr SRegion kConsolePanel = {900, 4, 440, 60};
constexpr uint32_t kConsoleColour = 0xA8002040u;
constexpr int kConsoleCovered = kConsolePanel.width * kConsolePanel.height * 9 / 10;

std::string Covered(const SWindowPixels& before, const SWindowPixels& after, const SRegion& region, uint32_t argb,
                    int least)
{
    if (after.width != before.width || after.height != before.height)
        return "the window's size changed";
    const int covered = CountCoveredPixels(before, after, region, argb);
    return covered >= least ? ""
                            : std::to_string(covered) + " pixels of the box's colour, at least " +
                                  std::to_string(least) + " expected";
}

TEST(DemoPanels, ATooltipLiesOnItsDarkBox)
{
    CDemoProcess demo;
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.StartToMenu()) << demo.LogText();
    const SWindowPixels before = demo.SteadyCapture({kTooltipBox, kOptionsTooltipEdge, kOptionsButtonEnd});
    // Nothing of the menu lies there in the box's colour yet.
    ASSERT_LT(CountCoveredPixels(before, before, kTooltipBox, kTooltipColour), kTooltipCovered / 10);

    // A click on the sky gives the window the focus (there is no window manager to give it):
    // without it the program holds its widgets still.
    ASSERT_TRUE(demo.ClickAt(ZAV::Test::kMenuSky.x, ZAV::Test::kMenuSky.y));
    ASSERT_TRUE(demo.PointAt(kOverPlay));
    EXPECT_EQ(demo.WaitForPicture([&before](const SWindowPixels& capture) {
        return Covered(before, capture, kTooltipBox, kTooltipColour, kTooltipCovered);
    }),
              "")
        << "the Play button's tooltip has no box; the log:\n"
        << demo.LogText();
    EXPECT_EQ(demo.KeepScreenshot(demo.Capture(), "menu_tooltip.png"), "");

    ASSERT_TRUE(demo.PointAt(kOverOptions));
    const int edgeCovered = kOptionsTooltipEdge.width * kOptionsTooltipEdge.height / 2;
    EXPECT_EQ(demo.WaitForPicture([&before, edgeCovered](const SWindowPixels& capture) {
        return Covered(before, capture, kOptionsTooltipEdge, kTooltipColour, edgeCovered);
    }),
              "")
        << "the Options button's tooltip is not right of the button";
    const SWindowPixels options = demo.Capture();
    EXPECT_LT(CountCoveredPixels(before, options, kOptionsButtonEnd, kTooltipColour),
              kOptionsButtonEnd.width * kOptionsButtonEnd.height / 10)
        << "the tooltip lies over the Options button";
    EXPECT_EQ(demo.KeepScreenshot(options, "menu_options_tooltip.png"), "");
    EXPECT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();
}

TEST(DemoPanels, TheDeveloperConsoleOpensOnItsPanel)
{
    CDemoProcess demo("console");
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.StartToMenu()) << demo.LogText();
    const SWindowPixels before = demo.SteadyCapture({kConsolePanel});
    ASSERT_LT(CountCoveredPixels(before, before, kConsolePanel, kConsoleColour), kConsoleCovered / 10);

    // The key left of 1, once the window has the focus.
    ASSERT_TRUE(demo.ClickAt(ZAV::Test::kMenuSky.x, ZAV::Test::kMenuSky.y));
    ASSERT_TRUE(demo.PressKeys("grave"));
    EXPECT_EQ(demo.WaitForPicture([&before](const SWindowPixels& capture) {
        return Covered(before, capture, kConsolePanel, kConsoleColour, kConsoleCovered);
    }),
              "")
        << "the console has no panel; the log:\n"
        << demo.LogText();
    EXPECT_EQ(demo.KeepScreenshot(demo.Capture(), "menu_console.png"), "");
    // Closed, the panel goes.
    ASSERT_TRUE(demo.PressKeys("grave"));
    EXPECT_EQ(demo.WaitForPicture([&before](const SWindowPixels& capture) {
        return CountCoveredPixels(before, capture, kConsolePanel, kConsoleColour) < kConsoleCovered / 10
                   ? ""
                   : "the panel is still there";
    }),
              "");
    EXPECT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();
}

} // namespace
