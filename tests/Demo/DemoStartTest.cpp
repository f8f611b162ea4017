// The demo game as the build lays it out for scripts/play: the real program started in each of
// the two layouts (the pack and the plain folder) with a fresh storage folder, on an X server of
// its own, so that no other test's window covers it. It must reach "StartApplication", play the
// intro movie, load the menu's and the room's pictures on its loading screen (its log line) and
// then show the main menu, checked by pixels in a few regions of its window.
#include "DemoGame.h"
#include "GameProbe.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;
using ZAV::Tools::CGameProcess;
using ZAV::Tools::CLogFollower;
using ZAV::Tools::CPrivateDisplay;
using ZAV::Tools::CWindowProbe;
using ZAV::Tools::SWindowPixels;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
// The sanitizer build with software OpenGL starts slowly; a working start takes a few seconds,
// and the whole test must stay within the suite's two minutes.
constexpr auto kStartTimeout = 75s;
constexpr auto kMenuTimeout = 25s;

struct SMean {
    int r = 0;
    int g = 0;
    int b = 0;
};

SMean MeanOf(const SWindowPixels& capture, int x, int y, int width, int height)
{
    long r = 0, g = 0, b = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const uint32_t pixel = capture.At(col, row);
            r += (pixel >> 16) & 0xFF;
            g += (pixel >> 8) & 0xFF;
            b += pixel & 0xFF;
        }
    const long count = static_cast<long>(width) * height;
    return {static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)};
}

int CountGold(const SWindowPixels& capture, int x, int y, int width, int height)
{
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const uint32_t pixel = capture.At(col, row);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            count += r > 200 && g > 150 && b < 170 ? 1 : 0;
        }
    return count;
}

// What is wrong with the window's picture for a main menu; empty when it shows one.
std::string MenuProblems(const SWindowPixels& capture)
{
    if (capture.width != kWidth || capture.height != kHeight)
        return "the window is " + std::to_string(capture.width) + " x " + std::to_string(capture.height);
    std::ostringstream problems;
    // The night sky of the background: dark, blue above red above green.
    const SMean sky = MeanOf(capture, 200, 20, 60, 30);
    if (!(sky.b > sky.r && sky.r > sky.g && sky.b < 110))
        problems << "sky " << sky.r << "," << sky.g << "," << sky.b << "; ";
    // The title in gold.
    const int gold = CountGold(capture, kWidth / 2 - 300, 115, 600, 70);
    if (gold < 300)
        problems << "title has " << gold << " gold pixels; ";
    // The six buttons: violet faces above their captions.
    for (const int y : {292, 368, 444, 520, 596, 672}) {
        const SMean face = MeanOf(capture, kWidth / 2 - 100, y - 24, 200, 6);
        if (!(face.b > face.r && face.r > face.g && face.b > 90))
            problems << "button at " << y << " " << face.r << "," << face.g << "," << face.b << "; ";
    }
    return problems.str();
}

// The intro movie over the whole window: the lantern's flame in the middle, warm where the menu
// has its first button's violet face.
bool ShowsTheIntro(const SWindowPixels& capture)
{
    if (capture.width != kWidth || capture.height != kHeight)
        return false;
    const SMean flame = MeanOf(capture, kWidth / 2 - 10, 312, 20, 20);
    return flame.r > 150 && flame.r > flame.b + 40;
}

class DemoStart : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoStart, ShowsTheIntroThenTheMainMenu)
{
#ifndef ZAV_TEST_DEMO_LAYOUT
    GTEST_SKIP() << "zavgame is not built yet: the demo needs the program's start-up (src/Base)";
#endif
    const fs::path program = fs::path(ZAV_TEST_BINARY_DIR) / ".." / "demo" / GetParam() / "zavgame";
    if (!fs::exists(program))
        GTEST_SKIP() << "zavgame is not built yet (" << program.string()
                     << " is missing): the demo needs the program's start-up";

    ZAV::Test::CTempFolder home;
    home.Write(std::string("data/") + ZAV::Test::kDemoStorage + "/config.json", ZAV::Test::kDemoWindowSettings);
    const CPrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    CWindowProbe probe(display.Name());
    ASSERT_TRUE(probe.IsOpen()) << "cannot open " << display.Name();
    // The pointer stays off the buttons, so that none shows its mouse-over look.
    probe.MovePointer(0, 0);

    CGameProcess game(program.string(), {},
                      ZAV::Test::DemoEnvironment(home.Path(), display.Name()));
    ASSERT_TRUE(game.Running()) << "cannot start " << program.string();

    CLogFollower log((home / "data" / ZAV::Test::kDemoStorage / "Log.log").string());
    std::string logText;
    bool started = false;
    for (const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
         !started && game.Running() && std::chrono::steady_clock::now() < deadline;) {
        for (const std::string& line : log.NewLines()) {
            logText += line + "\n";
            started = started || line.find("Script: StartApplication") != std::string::npos;
        }
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(started) << "the demo did not reach StartApplication; its log:\n" << logText;

    std::string problems = "no window";
    bool sawIntro = false;
    for (const auto deadline = std::chrono::steady_clock::now() + kMenuTimeout;
         !problems.empty() && game.Running() && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(200ms);
        const unsigned long window = probe.FindWindowOf(game.Pid());
        const SWindowPixels capture = window == 0 ? SWindowPixels{} : probe.CaptureAll(window);
        problems = window == 0 ? "no window" : MenuProblems(capture);
        sawIntro = sawIntro || ShowsTheIntro(capture);
    }
    for (const std::string& line : log.NewLines())
        logText += line + "\n";
    EXPECT_TRUE(sawIntro) << "the intro movie was not on screen before the menu";
    // The loading screen comes between the intro and the menu; its line may reach the log a
    // moment after the menu's picture.
    for (const auto deadline = std::chrono::steady_clock::now() + 5s;
         logText.find("Script: Loaded ") == std::string::npos && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms))
        for (const std::string& line : log.NewLines())
            logText += line + "\n";
    EXPECT_NE(logText.find("Script: Loaded "), std::string::npos) << "the loading screen did not finish; the log:\n"
                                                                   << logText;
    EXPECT_EQ(problems, "") << "the main menu is not on screen; the log:\n" << logText;
    EXPECT_TRUE(game.Running()) << "the demo ended; the log:\n" << logText;
    game.Stop(10s);
}

INSTANTIATE_TEST_SUITE_P(PlayLayouts, DemoStart, ::testing::Values("game", "folder"));

} // namespace
