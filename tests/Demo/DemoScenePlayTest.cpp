// The demo's room played to the end on the real program: started in the build's pack layout with
// a fresh storage folder on an X server of its own, the intro skipped, Play clicked on the main
// menu, every hidden object clicked on its opaque pixels (the key through the hint lamp), each
// find awaited in the log; the task names on the panel, the finished panel under the
// scene-complete banner and the room of the next start are checked by pixels. Every step waits
// for the line the scripts write or for the window's picture to hold still; none waits a fixed
// time. The screenshots stay in the test's folder and are copied to ZAV_DEMO_SCREENSHOT_DIR when
// that is set. The program quits with Alt+F4 and Yes to its question.
#include "DemoGame.h"
#include "GameProbe.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <deque>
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
// Generous: the sanitizer build with software OpenGL on a machine busy with other builds is
// slow, and a find only needs its click to land; no step waits a fixed time.
constexpr auto kStartTimeout = 90s;
constexpr auto kStepTimeout = 30s;
// A click that found nothing yet (the room still fading in, the pointer's move not yet seen) is
// repeated after this long; a second click on a found object does nothing.
constexpr auto kClickAgain = 3s;

struct SClick {
    const char* name;
    int x;
    int y;
};
// The hint lamp finds the room's first object, the key; the others are clicked on an opaque
// pixel that no other object covers (the points of the headless play of the room).
constexpr SClick kHint = {"key", kWidth - 70, kHeight - 66};
const std::vector<SClick> kRoomClicks = {
    {"book", 600, 460},    {"cup", 676, 404},   {"candle", 380, 196}, {"apple", 820, 426},
    {"feather", 520, 596}, {"coin1", 250, 606}, {"coin2", 1180, 590}, {"bottle", 1230, 470},
    {"ring", 960, 285},    {"clock", 260, 200}, {"bell", 900, 596},
};
constexpr int kPlayX = 683;
constexpr int kPlayY = 292;
// The Yes button of the demo's question (Screens/MessageBox.lua).
constexpr int kYesX = 513;
constexpr int kYesY = 520;

struct SRegion {
    int x;
    int y;
    int width;
    int height;
};
// The bar of the task panel along the bottom of the room, dark violet, left of the hint lamp.
constexpr SRegion kPanelBar = {200, kHeight - 50, 900, 30};
// The three lines of task names on the bar.
constexpr SRegion kTaskNames = {150, kHeight - 112, 1080, 100};

int CountPixels(const SWindowPixels& capture, const SRegion& region, const std::function<bool(int, int, int)>& test)
{
    int count = 0;
    for (int row = region.y; row < region.y + region.height; ++row)
        for (int col = region.x; col < region.x + region.width; ++col) {
            const uint32_t pixel = capture.At(col, row);
            count += test((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF) ? 1 : 0;
        }
    return count;
}

bool IsGold(int r, int g, int b)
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

// Pixels of the square around the point whose colour differs clearly between the two pictures.
int ChangedPixels(const SWindowPixels& before, const SWindowPixels& after, int x, int y, int half)
{
    int count = 0;
    for (int row = y - half; row < y + half; ++row)
        for (int col = x - half; col < x + half; ++col) {
            const uint32_t a = before.At(col, row);
            const uint32_t b = after.At(col, row);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
            count += difference > 60 ? 1 : 0;
        }
    return count;
}

class DemoScenePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef ZAV_TEST_DEMO_LAYOUT
        GTEST_SKIP() << "zavgame is not built yet: the demo needs the program's start-up (src/Base)";
#endif
        program = fs::path(ZAV_TEST_BINARY_DIR) / ".." / "demo" / "game" / "zavgame";
        if (!fs::exists(program))
            GTEST_SKIP() << "zavgame is not built yet (" << program.string() << " is missing)";
        home.Write(std::string("data/") + ZAV::Test::kDemoStorage + "/config.json", ZAV::Test::kDemoWindowSettings);
        display = std::make_unique<CPrivateDisplay>();
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
        probe = std::make_unique<CWindowProbe>(display->Name());
        ASSERT_TRUE(probe->IsOpen()) << "cannot open " << display->Name();
        probe->MovePointer(0, 0);
    }

    // Starts the demo on the test's storage folder and waits for its window.
    void Start()
    {
        std::vector<std::string> environment = ZAV::Test::DemoEnvironment(home.Path(), display->Name());
#if defined(__SANITIZE_ADDRESS__)
        // At its exit the program closes SDL's video, which unloads the X libraries before the
        // leak check runs: their allocations then come from no known module, and no suppression
        // can name them. The engine's own tests leak-check start-up and shutdown.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0");
#endif
        game = std::make_unique<CGameProcess>(program.string(), std::vector<std::string>{}, environment);
        ASSERT_TRUE(game->Running()) << "cannot start " << program.string();
        // The log is one file for every start: each start appends a record to it.
        if (!log)
            log = std::make_unique<CLogFollower>((home / "data" / ZAV::Test::kDemoStorage / "Log.log").string());
        ASSERT_TRUE(WaitForLine("Script: StartApplication", kStartTimeout))
            << "the demo did not reach StartApplication; its log:\n" << logText;
        window = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
             window == 0 && game->Running() && std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(100ms))
            window = probe->FindWindowOf(game->Pid());
        ASSERT_NE(window, 0u) << "the demo shows no window; its log:\n" << logText;
    }

    // A click skips the intro; a click on Play opens the room. Both are repeated until the room
    // says it is open: a click that comes before the menu is there lands on nothing.
    void OpenRoom(const std::string& restored)
    {
        ASSERT_TRUE(WaitForLine("Restored " + restored + " found objects in Room", kStepTimeout * 2,
                                [&] { probe->ClickAt(window, kPlayX, kPlayY); }))
            << "the room did not load with " << restored << " objects found; the log:\n" << logText;
        ASSERT_TRUE(WaitForLine("Opened Room", kStepTimeout)) << "the room did not open; the log:\n" << logText;
        // The pointer leaves the room's objects and buttons, so that nothing shows its mouse-over look.
        probe->MovePointer(0, 0);
    }

    // Alt+F4 ends the demo, which exits with 0.
    void Quit()
    {
        // Alt+F4 asks first; Yes quits.
        ASSERT_TRUE(probe->PressKeys("alt+F4"));
        ASSERT_TRUE(WaitForLine("Script: Asked to quit", kStepTimeout)) << "no question; the log:\n" << logText;
        ASSERT_TRUE(WaitForLine("Script: Quit", kStepTimeout, [&] { probe->ClickAt(window, kYesX, kYesY); }))
            << "Yes did not quit; the log:\n" << logText;
        for (const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
             game->Running() && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(50ms);
        ASSERT_FALSE(game->Running()) << "Alt+F4 did not end the demo";
        EXPECT_TRUE(WIFEXITED(game->ExitStatus()) && WEXITSTATUS(game->ExitStatus()) == 0)
            << "wait status " << game->ExitStatus() << "; the log:\n" << logText;
    }

    // Reads the log, line by line in order, until a line holds the text; false when the program
    // ended or time ran out. Lines after that one stay for the next wait: a line that comes in
    // the same write as the awaited one is never lost. The action, when given, is repeated
    // every kClickAgain until the line comes.
    bool WaitForLine(const std::string& text, std::chrono::seconds patience, const std::function<void()>& action = {})
    {
        auto nextAction = std::chrono::steady_clock::now();
        for (const auto deadline = std::chrono::steady_clock::now() + patience;
             std::chrono::steady_clock::now() < deadline;) {
            for (std::string& line : log->NewLines())
                unread.push_back(std::move(line));
            while (!unread.empty()) {
                const std::string line = std::move(unread.front());
                unread.pop_front();
                logText += line + "\n";
                if (line.find(text) != std::string::npos)
                    return true;
            }
            if (!game->Running())
                return false;
            if (action && std::chrono::steady_clock::now() >= nextAction) {
                action();
                nextAction = std::chrono::steady_clock::now() + kClickAgain;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The window's pixels once its picture has held still for a while, so that no fade is
    // caught halfway, also when a loaded machine draws only a few frames a second.
    SWindowPixels SteadyCapture()
    {
        constexpr int kSameCaptures = 4;
        SWindowPixels last = probe->CaptureAll(window);
        int same = 1;
        for (const auto deadline = std::chrono::steady_clock::now() + kStepTimeout;
             same < kSameCaptures && std::chrono::steady_clock::now() < deadline;) {
            std::this_thread::sleep_for(300ms);
            SWindowPixels next = probe->CaptureAll(window);
            same = next.pixels == last.pixels && !next.pixels.empty() ? same + 1 : 1;
            last = std::move(next);
        }
        return last;
    }

    // The steady picture of the whole window, kept as a screenshot of that name; empty, after a
    // failure, when it does not have the window's size.
    SWindowPixels KeptCapture(const std::string& name)
    {
        SWindowPixels capture = SteadyCapture();
        if (capture.width != kWidth || capture.height != kHeight) {
            ADD_FAILURE() << name << ": the window's picture is " << capture.width << " x " << capture.height;
            return {};
        }
        KeepScreenshot(capture, name);
        return capture;
    }

    // Keeps the picture as a PNG file in the test's folder, and in ZAV_DEMO_SCREENSHOT_DIR when set.
    void KeepScreenshot(const SWindowPixels& capture, const std::string& name)
    {
        const std::string png = ImageFixtures::AsString(ImageFixtures::EncodeArgbPNG(capture.width, capture.height,
                                                                                     capture.pixels));
        const fs::path kept = home.Write("screenshots/" + name, png);
        if (const char* folder = std::getenv("ZAV_DEMO_SCREENSHOT_DIR"); folder != nullptr && *folder != '\0') {
            boost::system::error_code error;
            fs::create_directories(folder, error);
            fs::copy_file(kept, fs::path(folder) / name, fs::copy_options::overwrite_existing, error);
            EXPECT_FALSE(error) << "cannot copy " << name << " to " << folder << ": " << error.message();
        }
    }

    fs::path program;
    ZAV::Test::CTempFolder home;
    std::unique_ptr<CPrivateDisplay> display;
    std::unique_ptr<CWindowProbe> probe;
    std::unique_ptr<CGameProcess> game;
    unsigned long window = 0;
    std::unique_ptr<CLogFollower> log;
    std::deque<std::string> unread;
    std::string logText;
};

TEST_F(DemoScenePlay, TheRoomPlaysToTheEndAndComesBackFinishedOnTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenRoom("0 of 12"));

    const SWindowPixels opened = KeptCapture("room_opened.png");
    ASSERT_FALSE(opened.pixels.empty());
    EXPECT_GT(PanelBarPixels(opened), kPanelBar.width * kPanelBar.height * 9 / 10) << "the room shows no task panel";
    // Eleven names in three lines of cream letters.
    const int names = TaskNamePixels(opened);
    EXPECT_GT(names, 1500) << "the panel shows no task names";

    std::vector<SClick> clicks{kHint};
    clicks.insert(clicks.end(), kRoomClicks.begin(), kRoomClicks.end());
    for (const SClick& click : clicks) {
        ASSERT_TRUE(WaitForLine(std::string("Found ") + click.name + " in Room", kStepTimeout,
                                [&] { probe->ClickAt(window, click.x, click.y); }))
            << click.name << " was not found; the log:\n" << logText;
        // One find at a time: the next click waits until this find's animation is over.
        ASSERT_TRUE(WaitForLine(std::string("Faded ") + click.name + " in Room", kStepTimeout))
            << click.name << " did not fade; the log:\n" << logText;
    }
    // The last find's animation ends the room at once.
    ASSERT_TRUE(WaitForLine("Completed Room", kStepTimeout)) << "the room did not complete; the log:\n" << logText;

    // The pointer leaves the banner's button, so that it shows no mouse-over look.
    probe->MovePointer(0, 0);
    const SWindowPixels finished = KeptCapture("room_completed.png");
    ASSERT_FALSE(finished.pixels.empty());
    std::ostringstream problems;
    // The banner in the middle: its gold frame along the top edge and its dark violet face
    // between the praise and the button.
    const int frame = CountPixels(finished, {500, 258, 366, 16}, IsGold);
    if (frame < 200)
        problems << "the banner's frame has " << frame << " gold pixels; ";
    const int face = CountPixels(finished, {380, 420, 40, 20}, IsDarkViolet);
    if (face < 700)
        problems << "the banner's face has " << face << " dark violet pixels; ";
    // The title in gold.
    const int title = CountPixels(finished, {kWidth / 2 - 250, kHeight / 2 - 90, 500, 60}, IsGold);
    if (title < 150)
        problems << "the title has " << title << " gold pixels; ";
    // The finished panel stays under the veil, its names struck out.
    const int bar = PanelBarPixels(finished);
    if (bar < kPanelBar.width * kPanelBar.height * 9 / 10)
        problems << "the panel's bar has " << bar << " dark violet pixels; ";
    const int struck = TaskNamePixels(finished);
    if (struck > names / 10)
        problems << "the struck-out names have " << struck << " cream pixels, against " << names << " at the start; ";
    EXPECT_EQ(problems.str(), "") << "the finished room is not on screen; the log:\n" << logText;
    ASSERT_NO_FATAL_FAILURE(Quit());

    // The next start on the same storage folder: the room comes back finished, every object
    // gone from its place and every name still on the panel, struck out.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenRoom("12 of 12"));
    const SWindowPixels restored = KeptCapture("room_restored.png");
    ASSERT_FALSE(restored.pixels.empty());
    for (const SClick& click : kRoomClicks)
        EXPECT_GT(ChangedPixels(opened, restored, click.x, click.y, 4), 32)
            << click.name << " is still in its place after the restart";
    const int restoredNames = TaskNamePixels(restored);
    EXPECT_LT(restoredNames, names / 10) << "the names are not struck out after the restart";
    EXPECT_GT(CountPixels(restored, kTaskNames, [](int r, int g, int b) { return r > 90 && g > 80 && b > 70; }), 500)
        << "the struck-out names are gone from the panel after the restart";
    EXPECT_FALSE(WaitForLine("Completed Room", 1s)) << "the finished room completed again";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
