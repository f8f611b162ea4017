// The demo's cursor on the real program, drawn by the engine: the ring over a button, the arrow
// over nothing. Told apart by pixels around the pointer: the ring is light cyan all round its
// hot spot, the arrow is gold and dark and lies below and right of it.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoWidth;
using ZAV::Test::SPoint;
using ZAV::Tools::SWindowPixels;

// The right end of the Players screen's Back button, and the room's Back button in its top left
// corner: both beside the menu's buttons (which end 160 pixels either side of the middle), so
// that the pointer there is over nothing once the screen has closed.
constexpr SPoint kOverPlayersBack = {kDemoWidth / 2 + 297, 620};
constexpr SPoint kOverRoomBack = {130, 40};
// Around the pointer, wide enough for either cursor.
constexpr int kCursorReach = 24;
// The ring's outline is some 250 pixels; the sky and the panels have none of its colour.
constexpr int kRingPixels = 100;
// The room loads its pictures first.
constexpr std::chrono::seconds kRoomPatience{60};

bool IsRingColour(int r, int g, int b)
{
    return r > 200 && g > 235 && b > 235;
}

// What is wrong with the cursor at the pointer, which should be the ring (the hand) or the arrow.
std::function<std::string(const SWindowPixels&)> CursorAtPointerIs(bool ring, SPoint pointer)
{
    return [ring, pointer](const SWindowPixels& capture) {
        const int pixels = ZAV::Test::CountPixels(capture, pointer.x - kCursorReach, pointer.y - kCursorReach,
                                                  2 * kCursorReach, 2 * kCursorReach, IsRingColour);
        if (ring == (pixels >= kRingPixels))
            return std::string();
        return std::to_string(pixels) + " pixels of the ring's colour at the pointer";
    };
}

class DemoCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
    }

    // Points at the button and waits for the hand, clicks it, waits for the line that says its
    // screen has gone and then for the arrow at the same place; what went wrong, empty when
    // nothing.
    std::string CloseUnderThePointer(SPoint button, const std::string& closed)
    {
        if (!demo.PointAt(button))
            return "the pointer did not move";
        if (const std::string hand = demo.WaitForPicture(CursorAtPointerIs(true, button)); !hand.empty())
            return "no hand over the button: " + hand;
        if (!demo.ClickAt(button.x, button.y) || !demo.WaitForLog(closed))
            return "the screen did not close";
        if (const std::string arrow = demo.WaitForPicture(CursorAtPointerIs(false, button)); !arrow.empty())
            return "the hand stayed over nothing: " + arrow;
        return "";
    }

    CDemoProcess demo;
};

// A screen that fades out (the Players screen) and a scene that closes at once (the room) go
// with the button under the pointer; the menu below has nothing there, and the cursor over
// nothing is the arrow.
TEST_F(DemoCursor, TheHandGoesWithTheScreenOfItsButton)
{
    ASSERT_TRUE(demo.StartToMenu()) << "the menu did not come; the log:\n" << demo.LogText();
    ASSERT_TRUE(demo.ClickAt(ZAV::Test::kMenuSky.x, ZAV::Test::kMenuSky.y));

    ASSERT_TRUE(demo.WaitForLog("Opened screen Profiles", CDemoProcess::kPatience, [this] {
        demo.PressKeys("l");
    })) << demo.LogText();
    EXPECT_EQ(CloseUnderThePointer(kOverPlayersBack, "Closed screen Profiles"), "") << demo.LogText();

    ASSERT_TRUE(demo.WaitForLog("Opened Room", kRoomPatience, [this] { demo.PressKeys("p"); })) << demo.LogText();
    EXPECT_EQ(CloseUnderThePointer(kOverRoomBack, "Closed Room"), "") << demo.LogText();
    EXPECT_EQ(demo.KeepScreenshot(demo.Capture(), "menu_after_room.png"), "");
    EXPECT_EQ(demo.Quit(), 0) << demo.LogText();
}

} // namespace
