// The demo game as the build lays it out for scripts/play: the real program started in each of
// the two layouts (the pack and the plain folder) with a fresh storage folder, on an X server of
// its own, so that no other test's window covers it. It must reach "StartApplication", play the
// intro movie, load the menu's and the room's pictures on its loading screen (its log line) and
// then show the main menu, checked by pixels in a few regions of its window; and it quits only
// after the player has said Yes to its question.
#include "DemoGame.h"
#include "GameProbe.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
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
constexpr auto kStepTimeout = 20s;
// A click that changed nothing yet is repeated after this long.
constexpr auto kActAgain = 3s;
// The centres of the Yes and No buttons of the demo's question (Screens/MessageBox.lua).
constexpr int kYesX = 513;
constexpr int kNoX = 853;
constexpr int kAnswerY = 520;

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

// The demo started from one of its layouts with a fresh storage folder on an X server of its
// own, its log followed.
class CDemoRun {
public:
    explicit CDemoRun(const char* layout)
        : program_(fs::path(ZAV_TEST_BINARY_DIR) / ".." / "demo" / layout / "zavgame")
    {
        home_.Write(std::string("data/") + ZAV::Test::kDemoStorage + "/config.json", ZAV::Test::kDemoWindowSettings);
    }

    bool IsBuilt() const { return fs::exists(program_); }
    std::string Program() const { return program_.string(); }

    // Starts the program once the display is there; what went wrong, or empty.
    std::string Start()
    {
        if (display_.Name().empty())
            return "Xvfb did not start";
        probe_ = std::make_unique<CWindowProbe>(display_.Name());
        if (!probe_->IsOpen())
            return "cannot open " + display_.Name();
        // The pointer stays off the buttons, so that none shows its mouse-over look.
        probe_->MovePointer(0, 0);
        game_ = std::make_unique<CGameProcess>(program_.string(), std::vector<std::string>{},
                                               ZAV::Test::DemoEnvironment(home_.Path(), display_.Name()));
        if (!game_->Running())
            return "cannot start " + program_.string();
        log_ = std::make_unique<CLogFollower>((home_ / "data" / ZAV::Test::kDemoStorage / "Log.log").string());
        return "";
    }

    // Reads the log until a line holds the text; false when the program ended or time ran out.
    bool WaitForLine(const std::string& text, std::chrono::seconds patience)
    {
        for (const auto deadline = std::chrono::steady_clock::now() + patience;
             game_->Running() && std::chrono::steady_clock::now() < deadline;) {
            if (ReadLog(text))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return ReadLog(text);
    }

    // Captures the window until the check finds nothing wrong; what it found last. Each capture
    // is shown to the watch, when given.
    std::string WaitForPicture(const std::function<std::string(const SWindowPixels&)>& problemsOf,
                               std::chrono::seconds patience,
                               const std::function<void(const SWindowPixels&)>& watch = {})
    {
        return WaitForPicture(problemsOf, patience, watch, {});
    }

    // The same, with an action repeated every kActAgain until the picture is right: a click that
    // comes while the program is busy can fall into one frame, press and release, and do nothing.
    std::string WaitForPicture(const std::function<std::string(const SWindowPixels&)>& problemsOf,
                               std::chrono::seconds patience, const std::function<void(const SWindowPixels&)>& watch,
                               const std::function<void()>& action)
    {
        std::string problems = "no window";
        auto nextAction = std::chrono::steady_clock::now();
        for (const auto deadline = std::chrono::steady_clock::now() + patience;
             !problems.empty() && game_->Running() && std::chrono::steady_clock::now() < deadline;) {
            if (action && std::chrono::steady_clock::now() >= nextAction) {
                action();
                nextAction = std::chrono::steady_clock::now() + kActAgain;
            }
            std::this_thread::sleep_for(200ms);
            const unsigned long window = Window();
            const SWindowPixels capture = window == 0 ? SWindowPixels{} : probe_->CaptureAll(window);
            problems = window == 0 ? "no window" : problemsOf(capture);
            if (watch)
                watch(capture);
        }
        return problems;
    }

    unsigned long Window() { return probe_->FindWindowOf(game_->Pid()); }
    CWindowProbe& Probe() { return *probe_; }
    CGameProcess& Game() { return *game_; }
    const std::string& LogText() const { return logText_; }
    // The log with every line the program has written by now.
    const std::string& WholeLog()
    {
        ReadLog("");
        return logText_;
    }

private:
    bool ReadLog(const std::string& text)
    {
        const size_t from = logText_.size();
        for (const std::string& line : log_->NewLines())
            logText_ += line + "\n";
        return logText_.find(text, from) != std::string::npos;
    }

    fs::path program_;
    ZAV::Test::CTempFolder home_;
    const CPrivateDisplay display_;
    std::unique_ptr<CWindowProbe> probe_;
    std::unique_ptr<CGameProcess> game_;
    std::unique_ptr<CLogFollower> log_;
    std::string logText_;
};

class DemoStart : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoStart, ShowsTheIntroThenTheMainMenu)
{
#ifndef ZAV_TEST_DEMO_LAYOUT
    GTEST_SKIP() << "zavgame is not built yet: the demo needs the program's start-up (src/Base)";
#endif
    CDemoRun demo(GetParam());
    if (!demo.IsBuilt())
        GTEST_SKIP() << "zavgame is not built yet (" << demo.Program()
                     << " is missing): the demo needs the program's start-up";
    ASSERT_EQ(demo.Start(), "");
    ASSERT_TRUE(demo.WaitForLine("Script: StartApplication", kStartTimeout))
        << "the demo did not reach StartApplication; its log:\n" << demo.LogText();

    bool sawIntro = false;
    const std::string problems = demo.WaitForPicture(&MenuProblems, kMenuTimeout, [&](const SWindowPixels& capture) {
        sawIntro = sawIntro || ShowsTheIntro(capture);
    });
    EXPECT_TRUE(sawIntro) << "the intro movie was not on screen before the menu";
    // The loading screen comes between the intro and the menu; its line may reach the log a
    // moment after the menu's picture.
    EXPECT_TRUE(demo.WaitForLine("Script: Loaded ", 5s)) << "the loading screen did not finish; the log:\n"
                                                         << demo.LogText();
    EXPECT_EQ(problems, "") << "the main menu is not on screen; the log:\n" << demo.LogText();
    EXPECT_TRUE(demo.Game().Running()) << "the demo ended; the log:\n" << demo.LogText();
    demo.Game().Stop(10s);
}

// The question's panel in the middle of the window with its title in gold, and the Yes and No
// buttons' violet faces at their places (Screens/MessageBox.lua).
std::string QuestionProblems(const SWindowPixels& capture)
{
    if (capture.width != kWidth || capture.height != kHeight)
        return "the window is " + std::to_string(capture.width) + " x " + std::to_string(capture.height);
    std::ostringstream problems;
    const int gold = CountGold(capture, kWidth / 2 - 150, 200, 300, 30);
    if (gold < 40)
        problems << "title has " << gold << " gold pixels; ";
    for (const int x : {kYesX, kNoX}) {
        const SMean face = MeanOf(capture, x - 100, kAnswerY - 24, 200, 6);
        if (!(face.b > face.r && face.r > face.g && face.b > 90))
            problems << "button at " << x << " " << face.r << "," << face.g << "," << face.b << "; ";
    }
    return problems.str();
}

// Esc and Q on the menu and the window's close (Alt+F4) ask before the demo quits: No returns to
// the menu, Yes ends the program cleanly.
TEST(DemoQuit, AsksFirstAndQuitsOnYesOnly)
{
#ifndef ZAV_TEST_DEMO_LAYOUT
    GTEST_SKIP() << "zavgame is not built yet: the demo needs the program's start-up (src/Base)";
#endif
    CDemoRun demo("game");
    if (!demo.IsBuilt())
        GTEST_SKIP() << "zavgame is not built yet (" << demo.Program() << " is missing)";
    ASSERT_EQ(demo.Start(), "");
    ASSERT_TRUE(demo.WaitForLine("Script: StartApplication", kStartTimeout))
        << "the demo did not reach StartApplication; its log:\n" << demo.LogText();
    ASSERT_EQ(demo.WaitForPicture(&MenuProblems, kMenuTimeout), "") << demo.LogText();
    const unsigned long window = demo.Window();

    for (const char* keys : {"Escape", "q"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(demo.Probe().PressKeys(keys));
        ASSERT_TRUE(demo.WaitForLine("Script: Asked to quit", kStepTimeout)) << demo.LogText();
        EXPECT_EQ(demo.WaitForPicture(&QuestionProblems, kStepTimeout), "");
        // A second click on No's place, once the menu is back, lands beside its buttons.
        EXPECT_EQ(demo.WaitForPicture(&MenuProblems, kStepTimeout, {},
                                      [&] {
                                          demo.Probe().ClickAt(window, kNoX, kAnswerY);
                                          demo.Probe().MovePointer(0, 0);
                                      }),
                  "")
            << "No did not return to the menu";
        ASSERT_TRUE(demo.Game().Running()) << demo.LogText();
    }

    ASSERT_TRUE(demo.Probe().PressKeys("alt+F4"));
    ASSERT_TRUE(demo.WaitForLine("Script: Asked to quit", kStepTimeout)) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture(&QuestionProblems, kStepTimeout), "");
    auto nextClick = std::chrono::steady_clock::now();
    for (const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
         demo.Game().Running() && std::chrono::steady_clock::now() < deadline;) {
        if (std::chrono::steady_clock::now() >= nextClick) {
            demo.Probe().ClickAt(window, kYesX, kAnswerY);
            nextClick = std::chrono::steady_clock::now() + kActAgain;
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(demo.Game().Running()) << "Yes did not end the demo; the log:\n" << demo.LogText();
    EXPECT_TRUE(WIFEXITED(demo.Game().ExitStatus()) && WEXITSTATUS(demo.Game().ExitStatus()) == 0)
        << "wait status " << demo.Game().ExitStatus() << "; the log:\n"
        << demo.WholeLog();
}

INSTANTIATE_TEST_SUITE_P(PlayLayouts, DemoStart, ::testing::Values("game", "folder"));

} // namespace
