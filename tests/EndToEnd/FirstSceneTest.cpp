// The guide's hidden-object example (examples/first-scene) played as a player plays it, from its
// folder and from a pack: from the menu into the room, two things found by clicking them, the
// window closed in the middle of the room, the game started again where it was, the other two
// found, "All found!" and the way back to the menu, where Quit ends it. What is on the display is
// checked by the window's pixels, what the scripts did by their log lines.
#include "ExampleGame.h"
#include "GameProcess.h"

#include "support/LogLines.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ZAV {
namespace {

namespace fs = boost::filesystem;
using Test::CGameProcess;

constexpr const char* kFirstSceneStorage = "My Studio/First Scene/PE";

struct SPoint {
    int x;
    int y;
};

// The menu's buttons and the room's, as the example's scripts place them.
constexpr SPoint kPlay = {683, 400};
constexpr SPoint kQuit = {683, 490};

using PixelTest = std::function<bool(int r, int g, int b)>;

// A thing of the room: where it lies, and the colour that tells it apart.
struct SThing {
    const char* name;
    SPoint place;
    PixelTest colour;
};

const SThing kThings[] = {
    {"apple", {330, 462}, [](int r, int g, int b) { return r > 170 && g < 90 && b < 90; }},
    {"cup", {610, 450}, [](int r, int, int b) { return b > 170 && r < 90; }},
    {"key", {1000, 272}, [](int r, int g, int b) { return r > 190 && g > 140 && b < 90; }},
    {"star", {1140, 600}, [](int r, int g, int b) { return g > 140 && r < 100 && b < 110; }},
};

// The bag's places: the first thing found lies nearest to the bag, in the top right corner.
SPoint BagPlace(int index)
{
    return {1296 - 76 * (index + 1), 62};
}

// Where the panel's first task text lies on its bar, and the light of the texts.
constexpr int kPanelTop = 690;
constexpr int kPanelHeight = 46;
bool IsLight(int r, int g, int b)
{
    return r > 150 && g > 130 && b > 100;
}

bool Shows(const Tools::SWindowPixels& capture, SPoint point, const PixelTest& test)
{
    if (point.x >= capture.width || point.y >= capture.height)
        return false;
    const uint32_t pixel = capture.At(point.x, point.y);
    return test((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

int CountInRow(const Tools::SWindowPixels& capture, int top, int height, const PixelTest& test)
{
    int count = 0;
    for (int y = top; y < top + height && y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            count += Shows(capture, {x, y}, test) ? 1 : 0;
    return count;
}

// What the room should show: the things not found yet where they lie, the found ones gone from
// there and in the bag in the order they were found. Empty when the capture shows it.
std::string RoomProblems(const Tools::SWindowPixels& capture, const std::vector<std::string>& found)
{
    std::string problems;
    for (const SThing& thing : kThings) {
        const bool isFound = std::find(found.begin(), found.end(), thing.name) != found.end();
        if (Shows(capture, thing.place, thing.colour) == isFound)
            problems += std::string(thing.name) + (isFound ? " still in the room; " : " not in the room; ");
    }
    for (size_t i = 0; i < found.size(); ++i)
        for (const SThing& thing : kThings)
            if (found[i] == thing.name && !Shows(capture, BagPlace(static_cast<int>(i)), thing.colour))
                problems += std::string(thing.name) + " not in the bag; ";
    // The task texts on the panel's bar.
    if (CountInRow(capture, kPanelTop, kPanelHeight, IsLight) < 200)
        problems += "no task texts on the panel; ";
    return problems;
}

class FirstScene : public testing::TestWithParam<Test::SExampleLayoutCase> {
protected:
    // The window's picture once the check finds nothing wrong; what was wrong with the last
    // capture otherwise. A frame may come a little after the log line that asked for it.
    std::string WaitForPicture(const std::function<std::string(const Tools::SWindowPixels&)>& problems)
    {
        std::string wrong = "no window";
        const auto deadline = std::chrono::steady_clock::now() + CGameProcess::kPatience;
        while (!wrong.empty() && std::chrono::steady_clock::now() < deadline) {
            const Tools::SWindowPixels capture = game_.Capture();
            wrong = capture.pixels.empty() ? "no window" : problems(capture);
            if (!wrong.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return wrong;
    }

    // A click that came while the screen under it was not yet ready lands on nothing: it is
    // given again until the script logs what it does (the count-th such line in the log).
    bool ClickUntilLogged(SPoint point, const std::string& line, size_t count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + CGameProcess::kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!game_.ClickAt(point.x, point.y))
                return false;
            if (game_.WaitForLog(line, std::chrono::seconds(3), count))
                return true;
        }
        return false;
    }

    void Find(const SThing& thing)
    {
        const std::string name = thing.name;
        ASSERT_TRUE(ClickUntilLogged(thing.place, "Script: Found " + name)) << game_.LogText();
        ASSERT_TRUE(game_.WaitForLog("Script: The " + name + " is in the bag")) << game_.LogText();
    }

    std::string Diagnostics() { return game_.LogText() + game_.ErrorOutput(); }

    // With ZAV_EXAMPLE_SCREENSHOT_DIR set, the room as it stands is kept there as
    // "first-scene.png": the picture of the guide's scenes page (docs/first-scene.png).
    void KeepScreenshot()
    {
        const char* folder = std::getenv("ZAV_EXAMPLE_SCREENSHOT_DIR");
        if (folder == nullptr || *folder == '\0')
            return;
        const fs::path shot = game_.TakeScreenshot(0);
        ASSERT_FALSE(shot.empty()) << Diagnostics();
        fs::create_directories(folder);
        fs::copy_file(shot, fs::path(folder) / "first-scene.png", fs::copy_options::overwrite_existing);
    }

    CGameProcess game_{ZAV_TEST_PROGRAM, kFirstSceneStorage};
};

TEST_P(FirstScene, FindsEveryThingKeepsTheFindsOverARestartAndGoesBackToTheMenu)
{
    ZAV_REQUIRE_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(ZAV::Test::LayOutExample(game_, "first-scene", GetParam().layout));

    game_.Start();
    ASSERT_TRUE(game_.WaitForLog("Script: The menu is open")) << Diagnostics();
    ASSERT_TRUE(ClickUntilLogged(kPlay, "Script: The room is open, 0 of 4 found")) << Diagnostics();
    EXPECT_EQ(WaitForPicture([](const auto& capture) { return RoomProblems(capture, {}); }), "");

    ASSERT_NO_FATAL_FAILURE(Find(kThings[0]));
    ASSERT_NO_FATAL_FAILURE(Find(kThings[3]));
    EXPECT_TRUE(game_.WaitForLog("Script: Struck out HO_APPLE after the find")) << Diagnostics();
    EXPECT_EQ(WaitForPicture([](const auto& capture) { return RoomProblems(capture, {"apple", "star"}); }), "");

    // The player closes the window in the middle of the room: the finds were saved as they came.
    ASSERT_TRUE(game_.PressKeys("alt+F4"));
    ASSERT_EQ(game_.WaitForExit(), 0) << Diagnostics();
    ASSERT_TRUE(fs::exists(game_.StorageFolder() / "Players" / "Player.save"));

    game_.Start();
    ASSERT_TRUE(game_.WaitForLog("Script: The menu is open", CGameProcess::kPatience, 2)) << Diagnostics();
    ASSERT_TRUE(ClickUntilLogged(kPlay, "Script: The room is open, 2 of 4 found")) << Diagnostics();
    EXPECT_TRUE(game_.WaitForLog("Script: Struck out HO_STAR at once")) << Diagnostics();
    EXPECT_EQ(WaitForPicture([](const auto& capture) { return RoomProblems(capture, {"apple", "star"}); }), "");
    ASSERT_NO_FATAL_FAILURE(KeepScreenshot());

    ASSERT_NO_FATAL_FAILURE(Find(kThings[1]));
    ASSERT_NO_FATAL_FAILURE(Find(kThings[2]));
    ASSERT_TRUE(game_.WaitForLog("Script: All found")) << Diagnostics();
    ASSERT_TRUE(game_.WaitForLog("Script: The menu is open", CGameProcess::kPatience, 3)) << Diagnostics();
    // The menu again, whole: the room, its panel and the panel's texts went with the scene.
    EXPECT_EQ(WaitForPicture([](const Tools::SWindowPixels& capture) -> std::string {
                  if (CountInRow(capture, kPanelTop, kPanelHeight, IsLight) != 0)
                      return "light pixels where the panel's texts were";
                  for (const SThing& thing : kThings)
                      if (Shows(capture, thing.place, thing.colour))
                          return std::string(thing.name) + " still on the display";
                  return {};
              }),
              "");

    ASSERT_TRUE(ClickUntilLogged(kQuit, "Script: Quit")) << Diagnostics();
    EXPECT_EQ(game_.WaitForExit(), 0) << Diagnostics();
    EXPECT_EQ(ZAV::Test::ErrorLineCount(game_.LogText()), 0u) << game_.LogText();
}

INSTANTIATE_TEST_SUITE_P(Layouts, FirstScene, testing::ValuesIn(Test::kExampleLayouts), Test::ExampleLayoutName);

} // namespace
} // namespace ZAV
