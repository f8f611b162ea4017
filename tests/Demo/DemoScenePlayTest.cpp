// The demo's room played to the end on the real program: started in the build's pack layout with
// a fresh storage folder on an X server of its own, the intro skipped, Play clicked on the main
// menu, every hidden object clicked on its opaque pixels (the key through the hint lamp), each
// find awaited in the log; the task names on the panel, the finished panel under the
// scene-complete banner and the room of the next start are checked by pixels. Every step waits
// for the line the scripts write or for the window's picture to hold still; none waits a fixed
// time. The screenshots stay in the test's folder and are copied to ZAV_DEMO_SCREENSHOT_DIR when
// that is set. The program quits with Alt+F4 and Yes to its question.
#include "DemoGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ZAV::Test::CDemoProcess;
using ZAV::Test::CountPixels;
using ZAV::Test::kDemoHeight;
using ZAV::Test::kDemoWidth;
using ZAV::Test::SRegion;
using ZAV::Tools::SWindowPixels;

// Generous: the sanitizer build with software OpenGL on a machine busy with other builds is
// slow, and a find only needs its click to land; no step waits a fixed time.
constexpr auto kStepTimeout = 30s;
// The room's first picture comes after the intro, the menu and the loading screen.
constexpr auto kRoomTimeout = 60s;

struct SClick {
    const char* name;
    int x;
    int y;
};
// The hint lamp finds the room's first object, the key; the others are clicked on an opaque
// pixel that no other object covers (the points of the headless play of the room).
constexpr SClick kHint = {"key", kDemoWidth - 70, kDemoHeight - 66};
const std::vector<SClick> kRoomClicks = {
    {"book", 600, 460},    {"cup", 676, 404},   {"candle", 380, 196}, {"apple", 820, 426},
    {"feather", 520, 596}, {"coin1", 250, 606}, {"coin2", 1180, 590}, {"bottle", 1230, 470},
    {"ring", 960, 285},    {"clock", 260, 200}, {"bell", 900, 596},
};
constexpr ZAV::Test::SPoint kPlay = {683, 292};
// The room's drawer button, and the close-up's objects in the order the second coin, lying over
// the first, must go first (the points of the headless play of the close-up).
constexpr ZAV::Test::SPoint kDrawer = {kDemoWidth - 160, 40};
const std::vector<SClick> kCloseUpClicks = {{"key", 420, 260},   {"ring", 900, 190},     {"coin2", 640, 450},
                                            {"coin1", 590, 420}, {"feather", 1000, 470}, {"candle", 300, 470}};
// The scene-complete banner's button, the first item of the inventory's bar and the money box on
// the room's table, with its lid where the coins heap once it is filled.
constexpr ZAV::Test::SPoint kCompleteContinue = {kDemoWidth / 2, kDemoHeight / 2 + 80};
constexpr ZAV::Test::SPoint kPurseInTheBar = {170, kDemoHeight - 66};
constexpr ZAV::Test::SPoint kMoneyBox = {470, 420};
constexpr SRegion kMoneyBoxLid = {420, 352, 100, 36};
// Half the side of the square around a clicked point that the restart compares.
constexpr int kObjectHalf = 4;

// The bar of the task panel along the bottom of the room, dark violet, left of the hint lamp.
constexpr SRegion kPanelBar = {200, kDemoHeight - 50, 900, 30};
// The three lines of task names on the bar.
constexpr SRegion kTaskNames = {150, kDemoHeight - 112, 1080, 100};
// The scene-complete banner in the middle: the gold frame along its top edge, its dark violet
// face between the praise and the button, the title in gold.
constexpr SRegion kBannerFrame = {500, 258, 366, 16};
constexpr SRegion kBannerFace = {380, 420, 40, 20};
constexpr SRegion kBannerTitle = {kDemoWidth / 2 - 250, kDemoHeight / 2 - 90, 500, 60};
// The fireflies' looping movie over the room's window never holds still: a picture is steady
// once the rest of what the test looks at is.
constexpr SRegion kFireflies = {906, 86, 268, 228};

// The banner's gold, deeper than the menu's title.
bool IsBannerGold(int r, int g, int b)
{
    return r > 180 && g > 130 && b < 150 && r > b + 60;
}

bool IsDarkViolet(int r, int g, int b)
{
    return b > r && r > g && b < 120;
}

// The cream of a task name at full strength; a struck-out name is faded far below it.
bool IsNameCream(int r, int g, int b)
{
    return r > 200 && g > 185 && b > 150;
}

int PanelBarPixels(const SWindowPixels& capture)
{
    return CountPixels(capture, kPanelBar, IsDarkViolet);
}

int TaskNamePixels(const SWindowPixels& capture)
{
    return CountPixels(capture, kTaskNames, IsNameCream);
}

SRegion AroundObject(const SClick& click)
{
    return {click.x - kObjectHalf, click.y - kObjectHalf, 2 * kObjectHalf, 2 * kObjectHalf};
}

// Pixels of the square around the clicked point whose colour differs clearly between the two
// pictures.
int ChangedPixels(const SWindowPixels& before, const SWindowPixels& after, const SClick& click)
{
    const SRegion square = AroundObject(click);
    int count = 0;
    for (int row = square.y; row < square.y + square.height; ++row)
        for (int col = square.x; col < square.x + square.width; ++col) {
            const uint32_t a = before.At(col, row);
            const uint32_t b = after.At(col, row);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference +=
                    std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            count += difference > 60 ? 1 : 0;
        }
    return count;
}

// What the room's captures are checked on: the panel and the places of the hidden objects.
std::vector<SRegion> RoomRegions()
{
    std::vector<SRegion> regions{kPanelBar, kTaskNames};
    for (const SClick& click : kRoomClicks)
        regions.push_back(AroundObject(click));
    return regions;
}

class DemoScenePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!demo.Unavailable().empty())
            GTEST_SKIP() << demo.Unavailable();
    }

    // Starts the demo on the test's storage folder; a click skips the intro and a click on Play
    // opens the room. Both are repeated until the room says it is open: a click that comes
    // before the menu is there lands on nothing.
    void StartToRoom(const std::string& restored)
    {
        ASSERT_TRUE(demo.Start()) << "the demo did not start; its log:\n" << demo.LogText();
        ASSERT_TRUE(demo.WaitForLog("Restored " + restored + " found objects in Room", kRoomTimeout,
                                    [this] { demo.ClickAt(kPlay.x, kPlay.y); }))
            << "the room did not load with " << restored << " objects found; the log:\n"
            << demo.LogText();
        ASSERT_TRUE(demo.WaitForLog("Opened Room", kStepTimeout)) << "the room did not open; the log:\n"
                                                                  << demo.LogText();
        // The pointer leaves the room's objects and buttons, so that nothing shows its mouse-over look.
        demo.RestPointer();
    }

    // Alt+F4 asks first; Yes quits, and the demo exits with 0.
    void Quit()
    {
        const std::optional<int> code = demo.Quit();
        ASSERT_TRUE(code.has_value()) << "Alt+F4 and Yes did not end the demo; the log:\n" << demo.LogText();
        EXPECT_EQ(*code, 0) << "the log:\n" << demo.LogText();
        EXPECT_TRUE(demo.HasLogged("Script: Asked to quit")) << "no question; the log:\n" << demo.LogText();
        EXPECT_TRUE(demo.HasLogged("Script: Quit")) << "the scripts did not quit; the log:\n" << demo.LogText();
    }

    // The whole window once the watched regions, outside the fireflies, hold still, kept as a
    // screenshot of that name; empty, after a failure, when it does not have the window's size.
    SWindowPixels KeptCapture(const std::string& name, const std::vector<SRegion>& watched)
    {
        SWindowPixels capture = demo.SteadyCapture(ZAV::Test::Without(watched, kFireflies), kStepTimeout);
        if (capture.width != kDemoWidth || capture.height != kDemoHeight) {
            ADD_FAILURE() << name << ": the window's picture is " << capture.width << " x " << capture.height;
            return {};
        }
        EXPECT_EQ(demo.KeepScreenshot(capture, name), "");
        return capture;
    }

    CDemoProcess demo;
};

TEST_F(DemoScenePlay, TheRoomPlaysToTheEndAndComesBackFinishedOnTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(StartToRoom("0 of 12"));

    const SWindowPixels opened = KeptCapture("room_opened.png", RoomRegions());
    ASSERT_FALSE(opened.pixels.empty());
    EXPECT_GT(PanelBarPixels(opened), kPanelBar.width * kPanelBar.height * 9 / 10)
        << "the room shows no task panel";
    // Eleven names in three lines of cream letters.
    const int names = TaskNamePixels(opened);
    EXPECT_GT(names, 1500) << "the panel shows no task names";

    std::vector<SClick> clicks{kHint};
    clicks.insert(clicks.end(), kRoomClicks.begin(), kRoomClicks.end());
    for (const SClick& click : clicks) {
        ASSERT_TRUE(demo.WaitForLog(std::string("Found ") + click.name + " in Room", kStepTimeout,
                                    [&] { demo.ClickAt(click.x, click.y); }))
            << click.name << " was not found; the log:\n"
            << demo.LogText();
        // One find at a time: the next click waits until this find's animation is over.
        ASSERT_TRUE(demo.WaitForLog(std::string("Faded ") + click.name + " in Room", kStepTimeout))
            << click.name << " did not fade; the log:\n"
            << demo.LogText();
    }
    // The last find's animation ends the room at once.
    ASSERT_TRUE(demo.WaitForLog("Completed Room", kStepTimeout)) << "the room did not complete; the log:\n"
                                                                 << demo.LogText();

    // The pointer leaves the banner's button, so that it shows no mouse-over look.
    demo.RestPointer();
    const SWindowPixels finished =
        KeptCapture("room_completed.png", {kBannerFrame, kBannerFace, kBannerTitle, kPanelBar, kTaskNames});
    ASSERT_FALSE(finished.pixels.empty());
    std::ostringstream problems;
    const int frame = CountPixels(finished, kBannerFrame, IsBannerGold);
    if (frame < 200)
        problems << "the banner's frame has " << frame << " gold pixels; ";
    const int face = CountPixels(finished, kBannerFace, IsDarkViolet);
    if (face < 700)
        problems << "the banner's face has " << face << " dark violet pixels; ";
    const int title = CountPixels(finished, kBannerTitle, IsBannerGold);
    if (title < 150)
        problems << "the title has " << title << " gold pixels; ";
    // The finished panel stays under the veil, its names struck out.
    const int bar = PanelBarPixels(finished);
    if (bar < kPanelBar.width * kPanelBar.height * 9 / 10)
        problems << "the panel's bar has " << bar << " dark violet pixels; ";
    const int struck = TaskNamePixels(finished);
    if (struck > names / 10)
        problems << "the struck-out names have " << struck << " cream pixels, against " << names
                 << " at the start; ";
    EXPECT_EQ(problems.str(), "") << "the finished room is not on screen; the log:\n" << demo.LogText();
    ASSERT_NO_FATAL_FAILURE(Quit());

    // The next start on the same storage folder: the room comes back finished, every object
    // gone from its place and every name still on the panel, struck out.
    ASSERT_NO_FATAL_FAILURE(StartToRoom("12 of 12"));
    const SWindowPixels restored = KeptCapture("room_restored.png", RoomRegions());
    ASSERT_FALSE(restored.pixels.empty());
    for (const SClick& click : kRoomClicks)
        EXPECT_GT(ChangedPixels(opened, restored, click), 32)
            << click.name << " is still in its place after the restart";
    const int restoredNames = TaskNamePixels(restored);
    EXPECT_LT(restoredNames, names / 10) << "the names are not struck out after the restart";
    EXPECT_GT(CountPixels(restored, kTaskNames, [](int r, int g, int b) { return r > 90 && g > 80 && b > 70; }),
              500)
        << "the struck-out names are gone from the panel after the restart";
    EXPECT_FALSE(demo.WaitForLog("Completed Room", 1s)) << "the finished room completed again";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// The close-up behind the room's drawer, played to its end, gives the coin purse; back in the
// room (the close-up's banner says so), the purse picked up in the inventory goes into the money
// box on the table, which shows its coins from then on, also after a restart.
TEST_F(DemoScenePlay, TheDrawersPurseGoesIntoTheRoomsMoneyBox)
{
    ASSERT_NO_FATAL_FAILURE(StartToRoom("0 of 12"));
    ASSERT_TRUE(demo.ClickUntilLogged(kDrawer, "Opened CloseUp")) << demo.LogText();
    demo.RestPointer();
    for (const SClick& click : kCloseUpClicks) {
        ASSERT_TRUE(demo.WaitForLog(std::string("Found ") + click.name + " in CloseUp", kStepTimeout,
                                    [&] { demo.ClickAt(click.x, click.y); }))
            << click.name << " was not found in the close-up; the log:\n"
            << demo.LogText();
        ASSERT_TRUE(demo.WaitForLog(std::string("Faded ") + click.name + " in CloseUp", kStepTimeout))
            << click.name << " did not fade; the log:\n"
            << demo.LogText();
    }
    ASSERT_TRUE(demo.WaitForLog("Given purse", kStepTimeout)) << demo.LogText();
    ASSERT_TRUE(demo.WaitForLog("Opened screen SceneComplete", kStepTimeout)) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(kCompleteContinue, "Closed screen SceneComplete")) << demo.LogText();
    demo.RestPointer();
    const SWindowPixels closed = KeptCapture("room_moneybox.png", {kMoneyBoxLid});
    ASSERT_FALSE(closed.pixels.empty());

    ASSERT_TRUE(demo.ClickUntilLogged(kPurseInTheBar, "Picked up purse")) << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(kMoneyBox, "Applied purse to MoneyBox")) << demo.LogText();
    EXPECT_FALSE(demo.HasLogged("does not fit")) << demo.LogText();
    demo.RestPointer();
    const SWindowPixels filled = KeptCapture("room_moneybox_filled.png", {kMoneyBoxLid});
    ASSERT_FALSE(filled.pixels.empty());
    const int before = CountPixels(closed, kMoneyBoxLid, ZAV::Test::IsGold);
    const int after = CountPixels(filled, kMoneyBoxLid, ZAV::Test::IsGold);
    EXPECT_GT(after, before + 150) << "no coins on the money box's lid";
    const std::string profile = demo.ReadPlayerFile("Player.save");
    EXPECT_NE(profile.find("moneybox"), std::string::npos) << profile;
    ASSERT_NO_FATAL_FAILURE(Quit());

    // The next start: the box is still full, and the purse stays used up.
    ASSERT_NO_FATAL_FAILURE(StartToRoom("0 of 12"));
    const SWindowPixels restored = KeptCapture("room_moneybox_restored.png", {kMoneyBoxLid});
    ASSERT_FALSE(restored.pixels.empty());
    EXPECT_GT(CountPixels(restored, kMoneyBoxLid, ZAV::Test::IsGold), before + 150)
        << "the filled box was not kept";
    EXPECT_NE(demo.ReadPlayerFile("Player.save").find("used"), std::string::npos)
        << "the purse is not kept as used";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
