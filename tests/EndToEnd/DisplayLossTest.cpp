// The real program losing its window or its display under a running game: it saves the player
// and ends, by itself and without waiting on a connection that is gone.
#include "GameProcess.h"

#include "Engine/BuildVersion.h"
#include "MovieFixtures.h"
#include "XConnectionCutter.h"
#include "core/Linux/nreEndRequests.h"
#include "support/FixtureApplication.h"
#include "support/TestDisplay.h"
#include "support/XServerSocket.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ZAV {
namespace {

using Test::CGameProcess;
using testing::HasSubstr;

// A player whose music volume changes after its last save: only a save at the end keeps it.
// The game shows a scene of its own, or plays a movie when "movie.ogv" lies beside it.
const std::string kPlayerGame = Test::FixtureApplicationScript(R"(
local frames = 0
local screen = nil
function App:StartApplication()
    GM:AddPlayer("Tester")
    GM:SetCurrPlayer("Tester")
    screen = CreateScriptedScreen("LossScreen", "assets/Scripts/LossScreen.lua")
    screen:ScreenShow()
    GM:SetCurrentScreen(screen)
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 3 then
        GM:SetMusicVolume(0.25)
        event("changed")
    end
end
)");

constexpr const char* kLossScreen = R"(
LossScreen = {}
LossScreen.__index = LossScreen
setmetatable(LossScreen, {
    __call = function(class, className, screen)
        local self = setmetatable({ screen = screen }, class)
        local file = io.open("movie.ogv", "rb")
        if file then
            file:close()
            local movie = CreateMovieObject("movie.ogv", "", false)
            movie:AttachTo(screen)
            movie:SetXY(SCR_W / 2, SCR_H / 2)
            movie:SetCyclic(true)
            movie:PlayMovie()
        end
        return self
    end,
})
local function nothing() end
for _, name in ipairs({"OnShow", "OnHide", "OnGainFocus", "OnLostFocus", "OnDestroy", "OnUpdate",
        "OnMouseMove", "OnObjectMouseEnter", "OnObjectMouseLeave", "OnUpdateCursorOverObject",
        "OnObjectMouseDown", "OnObjectMouseUp", "OnObjectRightMouseDown", "OnObjectRightMouseUp",
        "OnMouseDown", "OnMouseUp", "OnRightMouseDown", "OnRightMouseUp", "OnMouseWheelRotate",
        "OnWidgetMouseEnter", "OnWidgetMouseLeave", "OnBeforeSendWidgetAction",
        "OnAfterSendWidgetAction", "OnButtonPress", "OnButtonDepress", "OnButtonMouseEnter",
        "OnButtonMouseLeave"}) do
    LossScreen[name] = nothing
end
function LossScreen:MouseCallbacksAllowed() return true end
function LossScreen:CanUpdateCursorOverObject(name) return true end
)";

std::string ReadFile(const boost::filesystem::path& path)
{
    std::ifstream file(path.string(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Does to the game's window what another program on the display could.
bool OnWindowFromOutside(unsigned long window, const std::function<void(Display*, Window)>& act)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || window == 0)
        return false;
    act(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

enum class ELoss { WindowDestroyed, ConnectionClosed, ServerGone };

struct SLossCase {
    const char* label;
    ELoss loss;
    bool movie; // the window or display goes while a movie plays, else while a scene shows
};

void PrintTo(const SLossCase& c, std::ostream* out)
{
    *out << c.label;
}

class DisplayLoss : public testing::TestWithParam<SLossCase> {};

// Whatever thread finds the loss (the game's, or the render thread showing a frame), the player
// is saved on the game's thread and the game ends by itself: as on a quit when the window goes,
// with its own exit code when the display does. The window's case is the one that hung in
// SDL's wait for the window's unmapping; run it many times in a row when touching shutdown:
//   test_EndToEnd --gtest_filter='*DisplayLoss*/Window*' --gtest_repeat=30
TEST_P(DisplayLoss, TheGameSavesThePlayerAndEndsWhenItsWindowOrDisplayGoes)
{
    ZAV_REQUIRE_DISPLAY();
    const SLossCase& c = GetParam();
    CGameProcess game(ZAV_TEST_PROGRAM);
    game.Write("assets/Scripts/ApplicationManager.lua", kPlayerGame);
    game.Write("assets/Scripts/LossScreen.lua", kLossScreen);
    if (c.movie) {
        const std::vector<uint8_t> clip = MovieFixtures::EncodeBarClip(MovieFixtures::PlainClip());
        game.Write("movie.ogv", std::string(clip.begin(), clip.end()));
    }
    std::unique_ptr<Tools::CPrivateDisplay> ownDisplay;
    std::vector<std::string> environment;
    if (c.loss == ELoss::ServerGone) {
        ownDisplay = std::make_unique<Tools::CPrivateDisplay>();
        ASSERT_FALSE(ownDisplay->Name().empty()) << "Xvfb did not start";
        environment.push_back("DISPLAY=" + ownDisplay->Name());
    }
    game.Start({}, environment);
    ASSERT_TRUE(game.WaitForEvent("changed")) << game.LogText() << game.ErrorOutput();
    switch (c.loss) {
    case ELoss::WindowDestroyed:
        ASSERT_TRUE(OnWindowFromOutside(game.FindWindow(), [](Display* d, Window w) { XDestroyWindow(d, w); }));
        break;
    case ELoss::ConnectionClosed:
        ASSERT_TRUE(OnWindowFromOutside(game.FindWindow(), [](Display* d, Window w) { XKillClient(d, w); }));
        break;
    case ELoss::ServerGone: ownDisplay.reset(); break;
    }
    const bool windowGone = c.loss == ELoss::WindowDestroyed;
    EXPECT_EQ(game.WaitForExit(), windowGone ? 0 : 1) << game.LogText() << game.ErrorOutput();
    EXPECT_THAT(game.LogText(), HasSubstr(windowGone ? "window was destroyed by another program"
                                                     : "connection to the X display is lost"));
    const std::string profile = ReadFile(game.StorageFolder() / "Players" / "Tester.save");
    EXPECT_THAT(profile, HasSubstr("\"MusicVolume\":\"0.25\"")) << profile;
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayLoss,
                         testing::Values(SLossCase{"WindowDestroyedInAScene", ELoss::WindowDestroyed, false},
                                         SLossCase{"WindowDestroyedDuringAMovie", ELoss::WindowDestroyed, true},
                                         SLossCase{"ConnectionClosedInAScene", ELoss::ConnectionClosed, false},
                                         SLossCase{"ConnectionClosedDuringAMovie", ELoss::ConnectionClosed, true},
                                         SLossCase{"ServerGoneInAScene", ELoss::ServerGone, false}),
                         [](const testing::TestParamInfo<SLossCase>& info) { return info.param.label; });

// The display taken away at each step of the start, from the moment the connection opens (inside
// SDL's start of its video, while the start reads standard error for the X server's words) and
// the early sound device's worker already running, the graphics library loading beside it, to
// the game's own start-up calls, and inside the graphics library's load, where the library talks
// to the X server through calls of its own. The start waits at the step (or the library's load,
// as its graphics driver is mapped) while the test stops the X server, or the connections are
// closed at the moment itself, so every moment is hit on every run. Each loss ends the game as a
// later one does: its message on standard error, exit code 1, no crash report, nothing of
// Xlib's own ending (its "fatal IO error" and exit, whose destructors ran under the workers);
// and the log says why, opened for it when the start had not come to it, with the lines held
// back for the system report and that report once it was under way, and what ran: the game's
// name and version, as a whole start's log says them.
enum class EStartPause { AtStep, InLibraryLoad, InVideoStart };

struct SStartMoment {
    const char* label;
    EStartPause pause;
    // The step of the game's own start, or a part of the name of the library in whose load the
    // start waits.
    const char* where;
    bool reportStarted;
};

void PrintTo(const SStartMoment& moment, std::ostream* out)
{
    *out << moment.label;
}

class EarlyDisplayLoss : public testing::TestWithParam<SStartMoment> {};

TEST_P(EarlyDisplayLoss, TheStartEndsWithTheMessageAndExitCodeOneAndTheLogSaysWhy)
{
    ZAV_REQUIRE_DISPLAY();
    const SStartMoment& moment = GetParam();
    CGameProcess game(ZAV_TEST_PROGRAM);
    game.Write("assets/Scripts/ApplicationManager.lua", kPlayerGame);
    game.Write("assets/Scripts/LossScreen.lua", kLossScreen);
    auto display = std::make_unique<Tools::CPrivateDisplay>();
    ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start";
    const boost::filesystem::path paused = game.GameFolder() / "paused";
    std::unique_ptr<ZAV::Test::CXConnectionCutter> cutter;
    std::vector<std::string> environment;
    switch (moment.pause) {
    case EStartPause::AtStep:
        environment.push_back("ZAV_TEST_START_PAUSE=" + std::string(moment.where) + ":" + paused.string());
        break;
    case EStartPause::InLibraryLoad:
        environment.push_back(std::string("LD_AUDIT=") + ZAV_TEST_LOAD_PAUSE);
        // With an audit namespace, the thread sanitizer's runtime (0.8 MB of thread-local
        // storage) no longer fits the static block the loader keeps by default.
        environment.push_back("GLIBC_TUNABLES=glibc.rtld.optional_static_tls=0x100000");
        environment.push_back("ZAV_TEST_LOAD_PAUSE=" + std::string(moment.where) + ":" + paused.string());
        break;
    case EStartPause::InVideoStart:
        cutter = std::make_unique<ZAV::Test::CXConnectionCutter>(display->Name());
        ASSERT_FALSE(cutter->Name().empty()) << "no display number for the cutter";
        break;
    }
    environment.push_back("DISPLAY=" + (cutter ? cutter->Name() : display->Name()));
    game.Start({}, environment);
    if (moment.pause != EStartPause::InVideoStart) {
        const auto deadline = std::chrono::steady_clock::now() + CGameProcess::kPatience;
        while (!boost::filesystem::exists(paused) && std::chrono::steady_clock::now() < deadline &&
               !game.WaitForExit(std::chrono::milliseconds(20)))
            ;
        ASSERT_TRUE(boost::filesystem::exists(paused)) << game.LogText() << game.ErrorOutput();
        display.reset();
        boost::filesystem::remove(paused);
    }

    EXPECT_EQ(game.WaitForExit(), 1) << game.LogText() << game.ErrorOutput();
    if (cutter)
        EXPECT_TRUE(cutter->HasCut()) << "the game ended before its video started";
    const std::string errors = game.ErrorOutput();
    EXPECT_THAT(errors, HasSubstr("The connection to the X display is lost. The game ends without its display "
                                  "(exit code 1)."));
    EXPECT_THAT(errors, testing::Not(HasSubstr("fatal IO error")));
    EXPECT_FALSE(boost::filesystem::exists(game.StorageFolder() / "CrashReport_0.zip"));
    const std::string log = game.LogText();
    EXPECT_THAT(log, HasSubstr("Error:   The connection to the X display is lost; the game saves what it can "
                               "and ends."));
    EXPECT_THAT(log, HasSubstr("Error:   The game ends without its display (exit code 1)."));
    if (moment.reportStarted)
        EXPECT_THAT(log, HasSubstr("Operation System: "));
    EXPECT_THAT(log, HasSubstr(std::string("Info:    Application name: ") + CGameProcess::kTitle +
                               " (version: " + BuildVersion() + ", built " + BuildDate() + ")"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EarlyDisplayLoss,
    testing::Values(SStartMoment{"video_start", EStartPause::InVideoStart, nullptr, false},
                    SStartMoment{"display", EStartPause::AtStep, "display", false},
                    SStartMoment{"audio", EStartPause::AtStep, "audio", false},
                    SStartMoment{"strings", EStartPause::AtStep, "strings", true},
                    SStartMoment{"scripts", EStartPause::AtStep, "scripts", true},
                    SStartMoment{"inside_the_graphics_library_load", EStartPause::InLibraryLoad, "_dri.so", true},
                    SStartMoment{"graphics_library", EStartPause::AtStep, "graphics library", true},
                    SStartMoment{"sound", EStartPause::AtStep, "sound", true},
                    SStartMoment{"window", EStartPause::AtStep, "window", true},
                    SStartMoment{"services", EStartPause::AtStep, "services", true},
                    SStartMoment{"game_manager", EStartPause::AtStep, "game manager", true},
                    SStartMoment{"shaders", EStartPause::AtStep, "shaders", true},
                    SStartMoment{"InitResources", EStartPause::AtStep, "InitResources", true},
                    SStartMoment{"StartApplication", EStartPause::AtStep, "StartApplication", true}),
    [](const testing::TestParamInfo<SStartMoment>& info) { return std::string(info.param.label); });

// A session's end: the session signals the game (SIGTERM, with SIGHUP right behind it where the
// login manager hangs the session up; a closed terminal sends SIGHUP alone), and ends its display
// a moment later, at a step of the quit the signal began. Whichever thread finds the loss, and wherever the
// game's thread is then (running the quit's steps, saving, stopping the thread that draws), the
// quit saves the player and the game ends within seconds of the loss, with exit code 1 and the
// log's reason: never after the patience a stuck game's thread gets (10 s), which a session
// manager does not wait for. The quit waits at its step (ZAV_TEST_QUIT_PAUSE) while the X server
// ends; at the steps with a frame, the thread that draws is handed one there and meets the loss
// first, and the quit goes on only once that thread has found it.
struct SQuitMoment {
    const char* label;
    const char* step; // none: the display goes right after the signal, wherever the quit is
    bool frame;
    std::vector<int> signals = {SIGTERM};
    // The player's profile cannot be written (a folder stands in its place): the ending line says
    // the save failed, after the save's own error line.
    bool saveFails = false;
};

void PrintTo(const SQuitMoment& moment, std::ostream* out)
{
    *out << moment.label;
}

constexpr const char* kLossLine = "The connection to the X display is lost; the game saves what it can and ends.";
constexpr const char* kQuitLossEnding = "The game was quitting: its save is done, the rest of the quit needs the "
                                        "display; the game ends without it (exit code 1).";
constexpr const char* kFailedSaveLossEnding = "The game was quitting: its save failed (the player's profile was "
                                              "not written), the rest of the quit needs the display; the game "
                                              "ends without it (exit code 1).";
constexpr const char* kNotSavedLine = "Tester - profile not saved";
constexpr const char* kChangedVolume = "\"MusicVolume\":\"0.25\"";
constexpr const char* kUnsavedEnding = "it ends unsaved (exit code 1).";
// Only the patience of a stuck game's thread, or a hang, takes this long.
constexpr auto kQuickEnd = std::chrono::seconds(5);

// The game of the other display tests on an X server of its own, signalled to quit once its
// player changed since its last save; with a step, its quit waits there (made the file `paused`).
struct SSignalledGame {
    void Start(const char* step, const std::vector<std::string>& more = {})
    {
        game.Write("assets/Scripts/ApplicationManager.lua", kPlayerGame);
        game.Write("assets/Scripts/LossScreen.lua", kLossScreen);
        std::vector<std::string> environment = more;
        environment.push_back("DISPLAY=" + display->Name());
        if (step != nullptr)
            environment.push_back("ZAV_TEST_QUIT_PAUSE=" + std::string(step) + ":" + paused.string());
        game.Start({}, environment);
    }

    // Once the player changed, the signals back to back.
    bool Signal(const std::vector<int>& signals = {SIGTERM})
    {
        if (!game.WaitForEvent("changed"))
            return false;
        for (const int signal : signals)
            if (!game.Signal(signal))
                return false;
        return true;
    }

    // A folder in the place of the player's profile, which no save can replace.
    bool BlockTheProfile()
    {
        const boost::filesystem::path profile = game.StorageFolder() / "Players" / "Tester.save";
        boost::system::error_code error;
        boost::filesystem::remove(profile, error);
        return boost::filesystem::create_directories(profile / "blocked", error);
    }

    bool WaitForThePause()
    {
        const auto deadline = std::chrono::steady_clock::now() + CGameProcess::kPatience;
        while (!boost::filesystem::exists(paused) && std::chrono::steady_clock::now() < deadline &&
               !game.WaitForExit(std::chrono::milliseconds(20)))
            ;
        return boost::filesystem::exists(paused);
    }

    // The thread that draws is handed a frame at the step and meets the display gone; the quit
    // goes on from its step only once `Release` is called.
    void HandAFrameAndHold()
    {
        std::ofstream{paused.string() + ".frame"};
        std::ofstream{paused.string() + ".hold"};
    }
    void Release() { boost::filesystem::remove(paused.string() + ".hold"); }

    std::string Profile() const { return ReadFile(game.StorageFolder() / "Players" / "Tester.save"); }

    CGameProcess game{ZAV_TEST_PROGRAM};
    std::unique_ptr<Tools::CPrivateDisplay> display = std::make_unique<Tools::CPrivateDisplay>();
    const boost::filesystem::path paused = game.GameFolder() / "paused";
};

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class QuitDisplayLoss : public testing::TestWithParam<SQuitMoment> {};

TEST_P(QuitDisplayLoss, TheQuitSavesThePlayerAndTheGameEndsWithinSecondsOfTheLoss)
{
    ZAV_REQUIRE_DISPLAY();
    const SQuitMoment& moment = GetParam();
    SSignalledGame signalled;
    ASSERT_FALSE(signalled.display->Name().empty()) << "Xvfb did not start";
    CGameProcess& game = signalled.game;
    signalled.Start(moment.step);
    if (moment.saveFails) {
        ASSERT_TRUE(game.WaitForEvent("changed")) << game.LogText() << game.ErrorOutput();
        ASSERT_TRUE(signalled.BlockTheProfile());
    }
    ASSERT_TRUE(signalled.Signal(moment.signals)) << game.LogText() << game.ErrorOutput();
    if (moment.step != nullptr)
        ASSERT_TRUE(signalled.WaitForThePause()) << game.LogText() << game.ErrorOutput();
    signalled.display.reset();
    auto lost = std::chrono::steady_clock::now();
    if (moment.frame)
        signalled.HandAFrameAndHold();
    boost::filesystem::remove(signalled.paused);
    if (moment.frame) {
        ASSERT_TRUE(game.WaitForLog(kLossLine)) << game.LogText() << game.ErrorOutput();
        signalled.Release();
        lost = std::chrono::steady_clock::now();
    }

    const std::optional<int> exitCode = game.WaitForExit();
    const long long took = MillisecondsSince(lost);
    const std::string log = game.LogText();
    const std::string errors = game.ErrorOutput();
    EXPECT_LT(took, std::chrono::milliseconds(kQuickEnd).count()) << log << errors;
    EXPECT_THAT(log, testing::Not(HasSubstr(kUnsavedEnding)));
    if (moment.step == nullptr && exitCode == 0) {
        // The quit ended, in order, before the loss reached it.
        EXPECT_THAT(log, HasSubstr("Info:    Log is closed."));
    } else {
        EXPECT_EQ(exitCode, 1) << log << errors;
        EXPECT_THAT(log, HasSubstr(std::string("Error:   ") + kLossLine));
        if (moment.step != nullptr) {
            const char* ending = moment.saveFails ? kFailedSaveLossEnding : kQuitLossEnding;
            EXPECT_THAT(log, HasSubstr(std::string("Error:   ") + ending)) << log;
            EXPECT_THAT(errors, HasSubstr(std::string("The connection to the X display is lost. ") + ending));
            EXPECT_THAT(log, testing::Not(HasSubstr(moment.saveFails ? kQuitLossEnding : kFailedSaveLossEnding)));
        }
    }
    if (moment.saveFails) {
        EXPECT_THAT(log, HasSubstr(kNotSavedLine));
    } else {
        EXPECT_THAT(log, testing::Not(HasSubstr(kNotSavedLine)));
        EXPECT_THAT(signalled.Profile(), HasSubstr(kChangedVolume));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, QuitDisplayLoss,
    testing::Values(
        SQuitMoment{"right_after_the_signal", nullptr, false},
        SQuitMoment{"at_the_quits_start_the_render_thread_holding_the_loss", "quit", true},
        SQuitMoment{"before_the_save_the_render_thread_holding_the_loss", "save", true},
        SQuitMoment{"before_the_save", "save", false},
        SQuitMoment{"before_the_renderers_stop_the_render_thread_holding_the_loss", "platform", true},
        SQuitMoment{"before_the_renderers_stop_which_finds_the_loss", "platform", false},
        SQuitMoment{"right_after_a_hang_up", nullptr, false, {SIGHUP}},
        SQuitMoment{"at_the_quits_start_after_a_hang_up", "quit", false, {SIGHUP}},
        SQuitMoment{"before_the_save_after_a_hang_up", "save", false, {SIGHUP}},
        SQuitMoment{"before_the_renderers_stop_after_a_hang_up", "platform", false, {SIGHUP}},
        SQuitMoment{"right_after_a_session_hangs_up", nullptr, false, {SIGTERM, SIGHUP}},
        SQuitMoment{"at_the_quits_start_after_a_session_hangs_up", "quit", true, {SIGTERM, SIGHUP}},
        SQuitMoment{"before_the_save_after_a_session_hangs_up", "save", false, {SIGTERM, SIGHUP}},
        SQuitMoment{"before_the_renderers_stop_after_a_session_hangs_up", "platform", true, {SIGTERM, SIGHUP}},
        SQuitMoment{"before_the_save_which_fails", "save", false, {SIGTERM}, true},
        SQuitMoment{"before_the_renderers_stop_after_a_save_that_failed", "platform", false, {SIGTERM}, true}),
    [](const testing::TestParamInfo<SQuitMoment>& info) { return std::string(info.param.label); });

// A request to end from a terminal (its hang-up, its interrupt) or a session (SIGTERM, SIGHUP right
// behind it) is answered as a quit, whenever it comes: during the start, the game starts and
// quits at its first frame; at the menu, the quit saves the changed player. The quit ends in
// order, exit code 0 and the log closed, and a request during the quit, at its very end too
// (where the platform is gone), changes nothing.
struct SEndRequest {
    const char* label;
    std::vector<int> signals;
    // Where the game waits for the signals: none, at the menu once the player changed; else a
    // step of the start (ZAV_TEST_START_PAUSE).
    const char* startStep = nullptr;
    // A step of the quit (ZAV_TEST_QUIT_PAUSE) where more requests come.
    const char* quitStep = nullptr;
    std::vector<int> during = {};
};

void PrintTo(const SEndRequest& request, std::ostream* out)
{
    *out << request.label;
}

constexpr const char* kAskedToEnd = "Info:    The game was asked to end (";

class EndRequest : public testing::TestWithParam<SEndRequest> {};

TEST_P(EndRequest, TheGameQuitsInOrderSavingThePlayerAndALaterRequestDoesNotCutTheQuitShort)
{
    ZAV_REQUIRE_DISPLAY();
    const SEndRequest& c = GetParam();
    SSignalledGame signalled;
    ASSERT_FALSE(signalled.display->Name().empty()) << "Xvfb did not start";
    CGameProcess& game = signalled.game;
    std::vector<std::string> environment;
    if (c.startStep != nullptr)
        environment.push_back("ZAV_TEST_START_PAUSE=" + std::string(c.startStep) + ":" +
                              signalled.paused.string());
    signalled.Start(c.quitStep, environment);
    if (c.startStep != nullptr) {
        ASSERT_TRUE(signalled.WaitForThePause()) << game.LogText() << game.ErrorOutput();
        for (const int signal : c.signals)
            ASSERT_TRUE(game.Signal(signal));
        boost::filesystem::remove(signalled.paused);
    } else {
        ASSERT_TRUE(signalled.Signal(c.signals)) << game.LogText() << game.ErrorOutput();
    }
    if (c.quitStep != nullptr) {
        ASSERT_TRUE(signalled.WaitForThePause()) << game.LogText() << game.ErrorOutput();
        for (const int signal : c.during)
            EXPECT_TRUE(game.Signal(signal));
        boost::filesystem::remove(signalled.paused);
    }

    const std::optional<int> exitCode = game.WaitForExit();
    const std::string log = game.LogText();
    EXPECT_EQ(exitCode, 0) << log << game.ErrorOutput();
    // Signals that come together are one request: the log names whichever the game met first.
    std::vector<std::string> said;
    for (const int signal : c.signals)
        said.push_back(std::string(kAskedToEnd) +
                       (signal == SIGHUP   ? "SIGHUP"
                        : signal == SIGINT ? "SIGINT"
                                           : "SIGTERM") +
                       "); it quits, saving the player.");
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&log](const std::string& line) {
        return log.find(line) != std::string::npos;
    })) << log;
    EXPECT_THAT(log, HasSubstr("Info:    Log is closed."));
    if (c.startStep == nullptr) {
        EXPECT_THAT(signalled.Profile(), HasSubstr(kChangedVolume));
    } else {
        EXPECT_THAT(signalled.Profile(), HasSubstr("\"MusicVolume\""));
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, EndRequest,
                         testing::Values(SEndRequest{"hang_up", {SIGHUP}}, SEndRequest{"interrupt", {SIGINT}},
                                         SEndRequest{"terminate", {SIGTERM}},
                                         SEndRequest{"session_end_terminate_and_hang_up", {SIGTERM, SIGHUP}},
                                         SEndRequest{"hang_up_during_the_start", {SIGHUP}, "scripts"},
                                         SEndRequest{"hang_up_then_every_request_at_the_quits_start",
                                                     {SIGHUP},
                                                     nullptr,
                                                     "quit",
                                                     {SIGHUP, SIGTERM, SIGINT}},
                                         SEndRequest{"terminate_then_every_request_once_the_platform_ended",
                                                     {SIGTERM},
                                                     nullptr,
                                                     "end",
                                                     {SIGTERM, SIGHUP, SIGINT}}),
                         [](const testing::TestParamInfo<SEndRequest>& info) {
                             return std::string(info.param.label);
                         });

// The last resort: a game's thread that is stuck (here, before its save) while another thread
// holds the loss is not waited for beyond its patience, shortened for the test. The game ends
// unsaved, with exit code 1 and the reason on standard error and in the log.
TEST(QuitDisplayLossWithAStuckGameThread, TheThreadThatFoundTheLossEndsTheGameUnsavedAfterThePatience)
{
    ZAV_REQUIRE_DISPLAY();
    constexpr int kShortPatienceMs = 500;
    SSignalledGame signalled;
    ASSERT_FALSE(signalled.display->Name().empty()) << "Xvfb did not start";
    CGameProcess& game = signalled.game;
    signalled.Start("save", {"ZAV_TEST_GAME_THREAD_PATIENCE_MS=" + std::to_string(kShortPatienceMs)});
    ASSERT_TRUE(signalled.Signal()) << game.LogText() << game.ErrorOutput();
    ASSERT_TRUE(signalled.WaitForThePause()) << game.LogText() << game.ErrorOutput();
    signalled.display.reset();
    signalled.HandAFrameAndHold();
    boost::filesystem::remove(signalled.paused);
    ASSERT_TRUE(game.WaitForLog(kLossLine)) << game.LogText() << game.ErrorOutput();
    const auto found = std::chrono::steady_clock::now();

    EXPECT_EQ(game.WaitForExit(), 1) << game.LogText() << game.ErrorOutput();
    EXPECT_LT(MillisecondsSince(found), std::chrono::milliseconds(kQuickEnd).count());
    const std::string ending = "The game's thread did not end the game without its display; it ends unsaved "
                               "(exit code 1).";
    EXPECT_THAT(game.LogText(), HasSubstr("Error:   " + ending));
    EXPECT_THAT(game.ErrorOutput(), HasSubstr("The connection to the X display is lost. " + ending));
    signalled.Release();
}

// The game of the tests below: it sticks, when "stuck.txt" names the place, in a script that never
// returns: in StartApplication, in a frame once the player changed since its last save, or in the
// quit, where a finaliser of the script state runs once the quit's save is done (the quit begun by
// the game itself, or by the request).
const std::string kStuckGame = Test::FixtureApplicationScript(R"(
local stuckAt = nil
local named = io.open("stuck.txt", "r")
if named then
    stuckAt = named:read("*l")
    named:close()
end
local function stick(where)
    if stuckAt == where then
        event("stuck")
        while true do end
    end
end
local frames = 0
function App:StartApplication()
    GM:AddPlayer("Tester")
    GM:SetCurrPlayer("Tester")
    local screen = CreateScriptedScreen("LossScreen", "assets/Scripts/LossScreen.lua")
    screen:ScreenShow()
    GM:SetCurrentScreen(screen)
    stick("start")
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 3 then
        GM:SetMusicVolume(0.25)
        event("changed")
    elseif frames == 5 then
        stick("frame")
        if stuckAt == "quit" then
            ENGINE:Exit()
        end
    end
end
if stuckAt == "quit" or stuckAt == "quit_of_the_request" then
    QuitFinaliser = newproxy(true)
    getmetatable(QuitFinaliser).__gc = function() stick(stuckAt) end
end
)");

// A game that cannot take a request to end: its start waits on a display that never answers, or
// a script never returns. One request (or a session's two together) ends it once the patience
// (shortened for the test) is over; a second request apart from the first ends it at once; in a
// quit the game took, more requests change nothing and the patience still ends it. Each end is
// the signal's default action: the process ends by that signal, the log (once the start opened
// it) and standard error say why, and the player's files are as the last save left them. The
// storage folder's lock went with the process: the next start plays.
enum class EStuckAt { kDisplay, kStartScript, kFrameScript, kQuitScript, kQuitScriptOfTheRequest };
enum class EEnding { kNotTaken, kAskedAgain, kQuitNotEnded };

struct SUnansweredRequest {
    const char* label;
    EStuckAt where;
    std::vector<int> signals;
    bool apart; // the requests a moment apart (well past kEndRequestsTogether), else back to back
    EEnding ending;
};

void PrintTo(const SUnansweredRequest& c, std::ostream* out)
{
    *out << c.label;
}

constexpr std::chrono::milliseconds kShortEndPatience{1500};
// A quit begun by the request has to come to its stuck finaliser before the patience is over.
constexpr std::chrono::milliseconds kQuitEndPatience{10000};
constexpr std::chrono::milliseconds kRequestsApart{1500};
// How long the end may take past its moment, at most: a process's end is slow on a loaded
// machine, and the bound only has to tell an end at once from the default patience (60 s).
constexpr std::chrono::milliseconds kEndSlack{20000};

const char* SignalName(int signal)
{
    return signal == SIGHUP ? "SIGHUP" : signal == SIGINT ? "SIGINT" : "SIGTERM";
}

// The files of the storage folder's players, by name.
std::map<std::string, std::string> PlayerFiles(const CGameProcess& game)
{
    std::map<std::string, std::string> files;
    boost::system::error_code error;
    const boost::filesystem::path folder = game.StorageFolder() / "Players";
    for (boost::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        files[it->path().filename().string()] = ReadFile(it->path());
    return files;
}

// Takes connections into its backlog and never answers them: an X server that is stopped.
struct SMuteDisplay {
    SMuteDisplay() { listening = Test::ListenAsXServer(name); }
    ~SMuteDisplay()
    {
        if (listening >= 0)
            ::close(listening);
    }
    // True once a client waits on it.
    bool WaitForAClient(std::chrono::milliseconds patience) const
    {
        pollfd waiting{listening, POLLIN, 0};
        return ::poll(&waiting, 1, static_cast<int>(patience.count())) == 1;
    }
    int listening = -1;
    std::string name;
};

class UnansweredEndRequest : public testing::TestWithParam<SUnansweredRequest> {};

TEST_P(UnansweredEndRequest, EndsTheGameAsTheSignalWouldWithinThePatienceAndTheNextStartPlays)
{
    ZAV_REQUIRE_DISPLAY();
    const SUnansweredRequest& c = GetParam();
    SSignalledGame signalled;
    ASSERT_FALSE(signalled.display->Name().empty()) << "Xvfb did not start";
    CGameProcess& game = signalled.game;
    game.Write("assets/Scripts/ApplicationManager.lua", kStuckGame);
    game.Write("assets/Scripts/LossScreen.lua", kLossScreen);
    const std::map<EStuckAt, const char*> places = {{EStuckAt::kStartScript, "start"},
                                                    {EStuckAt::kFrameScript, "frame"},
                                                    {EStuckAt::kQuitScript, "quit"},
                                                    {EStuckAt::kQuitScriptOfTheRequest, "quit_of_the_request"}};
    if (places.count(c.where) != 0)
        game.Write("stuck.txt", std::string(places.at(c.where)) + "\n");
    const std::chrono::milliseconds patience = c.ending == EEnding::kAskedAgain
                                                   ? std::chrono::milliseconds(kEndRequestPatience)
                                               : c.where == EStuckAt::kQuitScriptOfTheRequest ? kQuitEndPatience
                                                                                              : kShortEndPatience;
    std::vector<std::string> environment = {"ZAV_TEST_END_REQUEST_PATIENCE_MS=" +
                                            std::to_string(patience.count())};
    SMuteDisplay mute;
    if (c.where == EStuckAt::kDisplay) {
        ASSERT_GE(mute.listening, 0) << "no display number for the mute display";
        environment.push_back("DISPLAY=" + mute.name);
    } else {
        environment.push_back("DISPLAY=" + signalled.display->Name());
    }
    game.Start({}, environment);
    std::map<std::string, std::string> lastSaved;
    if (c.where == EStuckAt::kDisplay) {
        ASSERT_TRUE(mute.WaitForAClient(CGameProcess::kPatience)) << game.ErrorOutput();
    } else {
        const char* stuckWhen = c.where == EStuckAt::kQuitScriptOfTheRequest ? "changed" : "stuck";
        ASSERT_TRUE(game.WaitForEvent(stuckWhen)) << game.LogText() << game.ErrorOutput();
    }
    if (c.where != EStuckAt::kQuitScriptOfTheRequest)
        lastSaved = PlayerFiles(game);

    auto sent = std::chrono::steady_clock::now();
    for (size_t i = 0; i < c.signals.size(); ++i) {
        if (i > 0 && c.apart) {
            std::this_thread::sleep_for(kRequestsApart);
            // An end at once is timed from the request that asked for it.
            if (c.ending == EEnding::kAskedAgain)
                sent = std::chrono::steady_clock::now();
        }
        ASSERT_TRUE(game.Signal(c.signals[i])) << "the game ended before request " << i << "\n"
                                               << game.LogText() << game.ErrorOutput();
    }
    if (c.where == EStuckAt::kQuitScriptOfTheRequest) {
        ASSERT_TRUE(game.WaitForEvent("stuck", patience)) << game.LogText() << game.ErrorOutput();
        lastSaved = PlayerFiles(game);
    }

    const std::optional<int> exitCode = game.WaitForExit();
    const long long took = MillisecondsSince(sent);
    // Requests that come together are one, noted as whichever the game met first: the lowest when
    // both were pending at once, the one sent first when the game woke between them.
    int first = c.signals.front();
    if (!c.apart) {
        const std::string errors = game.ErrorOutput();
        const auto named = std::find_if(c.signals.begin(), c.signals.end(), [&errors](int signal) {
            return errors.find(std::string("request to end (") + SignalName(signal) + ")") != std::string::npos;
        });
        ASSERT_NE(named, c.signals.end()) << errors;
        first = *named;
    }
    const int endingSignal = c.ending == EEnding::kAskedAgain ? c.signals.back() : first;
    EXPECT_EQ(exitCode, -endingSignal) << game.LogText() << game.ErrorOutput();
    if (c.ending == EEnding::kAskedAgain) {
        EXPECT_LT(took, kEndSlack.count());
    } else {
        EXPECT_GE(took, patience.count());
        EXPECT_LT(took, (patience + kEndSlack).count());
    }
    const std::string asked = std::string("(") + SignalName(first) + ")";
    const std::string patienceText = patience.count() % 1000 == 0 ? std::to_string(patience.count() / 1000) + " s"
                                                                  : std::to_string(patience.count()) + " ms";
    std::string line;
    switch (c.ending) {
    case EEnding::kNotTaken:
        line = "The game could not take the request to end " + asked + " within " + patienceText +
               "; it ends unsaved, as the signal's default action would end it.";
        break;
    case EEnding::kAskedAgain:
        line = std::string("The game was asked to end again (") + SignalName(c.signals.back()) +
               ") before it could take the first request " + asked +
               "; it ends unsaved, as the signal's default action would end it.";
        break;
    case EEnding::kQuitNotEnded:
        line = "The game's quit did not end within " + patienceText + " of the request to end " + asked +
               "; it ends there, as the signal's default action would end it.";
        break;
    }
    const std::string log = game.LogText();
    EXPECT_THAT(game.ErrorOutput(), HasSubstr(line));
    // A start held on its display has not opened its log yet.
    if (c.where != EStuckAt::kDisplay)
        EXPECT_THAT(log, HasSubstr("Error:   " + line));
    EXPECT_THAT(log, testing::Not(HasSubstr("Log is closed.")));
    EXPECT_EQ(PlayerFiles(game), lastSaved);
    const bool quitSaved = c.where == EStuckAt::kQuitScript || c.where == EStuckAt::kQuitScriptOfTheRequest;
    EXPECT_EQ(signalled.Profile().find(kChangedVolume) != std::string::npos, quitSaved) << signalled.Profile();

    // The next start on the storage folder plays, and quits on a request.
    game.Remove("stuck.txt");
    game.Remove("events.txt");
    game.Start({}, {"DISPLAY=" + signalled.display->Name()});
    ASSERT_TRUE(game.WaitForEvent("changed")) << game.LogText() << game.ErrorOutput();
    ASSERT_TRUE(game.Signal(SIGTERM));
    EXPECT_EQ(game.WaitForExit(), 0) << game.LogText() << game.ErrorOutput();
    EXPECT_THAT(signalled.Profile(), HasSubstr(kChangedVolume));
}

INSTANTIATE_TEST_SUITE_P(
    Stuck, UnansweredEndRequest,
    testing::Values(
        SUnansweredRequest{"start_on_a_mute_display", EStuckAt::kDisplay, {SIGHUP}, false, EEnding::kNotTaken},
        SUnansweredRequest{"start_on_a_mute_display_asked_twice",
                           EStuckAt::kDisplay,
                           {SIGHUP, SIGINT},
                           true,
                           EEnding::kAskedAgain},
        SUnansweredRequest{"start_script", EStuckAt::kStartScript, {SIGTERM}, false, EEnding::kNotTaken},
        SUnansweredRequest{
            "start_script_asked_twice", EStuckAt::kStartScript, {SIGINT, SIGTERM}, true, EEnding::kAskedAgain},
        SUnansweredRequest{"frame_script", EStuckAt::kFrameScript, {SIGHUP}, false, EEnding::kNotTaken},
        SUnansweredRequest{"frame_script_at_a_sessions_end",
                           EStuckAt::kFrameScript,
                           {SIGTERM, SIGHUP},
                           false,
                           EEnding::kNotTaken},
        SUnansweredRequest{
            "frame_script_asked_twice", EStuckAt::kFrameScript, {SIGHUP, SIGTERM}, true, EEnding::kAskedAgain},
        SUnansweredRequest{"quit_script", EStuckAt::kQuitScript, {SIGTERM}, false, EEnding::kQuitNotEnded},
        SUnansweredRequest{
            "quit_script_asked_twice", EStuckAt::kQuitScript, {SIGTERM, SIGHUP}, true, EEnding::kQuitNotEnded},
        SUnansweredRequest{"quit_script_of_the_request",
                           EStuckAt::kQuitScriptOfTheRequest,
                           {SIGHUP},
                           false,
                           EEnding::kQuitNotEnded},
        SUnansweredRequest{"quit_script_of_the_request_asked_twice",
                           EStuckAt::kQuitScriptOfTheRequest,
                           {SIGHUP, SIGINT},
                           true,
                           EEnding::kQuitNotEnded}),
    [](const testing::TestParamInfo<SUnansweredRequest>& info) { return std::string(info.param.label); });

// A request the program was started to ignore stays ignored: `nohup` keeps the game running when
// its terminal closes, and a game a launcher's script started in the background does not quit on
// a Ctrl+C meant for the script. A request still answered quits as ever, the player saved.
TEST(EndRequestIgnoredAtTheStart, StaysIgnoredAndTheOthersStillQuitSavingThePlayer)
{
    ZAV_REQUIRE_DISPLAY();
    SSignalledGame signalled;
    ASSERT_FALSE(signalled.display->Name().empty()) << "Xvfb did not start";
    CGameProcess& game = signalled.game;
    game.Write("assets/Scripts/ApplicationManager.lua", kPlayerGame);
    game.Write("assets/Scripts/LossScreen.lua", kLossScreen);
    game.StartThrough({"/bin/sh", "-c", "trap '' HUP INT; exec \"$0\""}, {"DISPLAY=" + signalled.display->Name()});
    ASSERT_TRUE(game.WaitForEvent("changed")) << game.LogText() << game.ErrorOutput();
    ASSERT_TRUE(game.Signal(SIGHUP));
    ASSERT_TRUE(game.Signal(SIGINT));
    // A request answered is taken at the next frame; a few seconds of frames take none.
    EXPECT_EQ(game.WaitForExit(std::chrono::milliseconds(3000)), std::nullopt) << game.LogText();
    EXPECT_THAT(game.LogText(), testing::Not(HasSubstr(kAskedToEnd)));

    ASSERT_TRUE(game.Signal(SIGTERM));
    EXPECT_EQ(game.WaitForExit(), 0) << game.LogText() << game.ErrorOutput();
    EXPECT_THAT(game.LogText(), HasSubstr(std::string(kAskedToEnd) + "SIGTERM); it quits, saving the player."));
    EXPECT_THAT(signalled.Profile(), HasSubstr(kChangedVolume));
}

} // namespace
} // namespace ZAV
