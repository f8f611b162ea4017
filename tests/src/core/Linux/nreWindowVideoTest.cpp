#include "core/Linux/nreWindowVideo.h"

#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreXDisplayProbe.h"
#include "support/EnvironmentOverride.h"
#include "support/LogCapture.h"
#include "support/OwnProcess.h"
#include "support/SilentDisplay.h"
#include "support/TempFolder.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

namespace {

using namespace ZAV::Test;

TEST(WindowVideoDriver, OnlyDriversThatShowAWindowCount)
{
    struct Case {
        const char* driver;
        bool showsWindow;
    };
    const Case cases[] = {
        {"x11", true},     {"wayland", true}, {"offscreen", false}, {"dummy", false},
        {"KMSDRM", false}, {"X11", false},    {"", false},          {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nreIsWindowVideoDriver(c.driver), c.showsWindow) << (c.driver ? c.driver : "none");
}

// A server full for the moment may admit the next try; a refused authorization never does.
TEST(WindowVideoDriver, OnlyAServerFullForTheMomentIsAskedAgain)
{
    struct Case {
        const char* reason;
        bool passes;
    };
    const Case cases[] = {
        {"Authorization required, but no authorization protocol specified", false},
        {"Invalid MIT-MAGIC-COOKIE-1 key", false},
        {"No protocol specified", false},
        {"Maximum number of clients reached", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nreIsPassingXRefusal(c.reason), c.passes) << c.reason;
}

// SDL takes such a driver when asked for it or when it cannot reach the display: the game
// would run where nobody sees it and report success.
TEST(WindowVideoDriver, ADriverThatShowsNothingFailsTheStartLoudly)
{
    ZAV_RUN_IN_OWN_PROCESS();
    for (const std::string driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        const CEnvironmentOverride forced("SDL_VIDEODRIVER", driver);
        const CLogCapture log;
        NRE_Impl nre;
        nre.System_SetStateBool(nreBoolState::Windowed, true);

        testing::internal::CaptureStderr();
        EXPECT_FALSE(nre.System_Initiate());
        const std::string standardError = testing::internal::GetCapturedStderr();

        EXPECT_NE(standardError.find("The game's window cannot open: no display to show a window on"),
                  std::string::npos)
            << standardError;
        EXPECT_NE(standardError.find(driver), std::string::npos) << standardError;
        EXPECT_TRUE(log.Contains("Can't register window class (")) << log.Text();
        EXPECT_EQ(nre.GetSdlWindow(), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        nre.System_Shutdown();
    }
}

// A display named but not answering is said as such, whichever drivers SDL then went through:
// it chose one that shows nothing ("offscreen") where the player may try its own, and the
// Wayland library's complaint about a missing runtime folder is not taken for the X server's
// refusal. Without that folder (su, ssh, cron) a Wayland display cannot be reached at all: it is
// not tried, so the library never complains on standard error, and the game's line says why.
TEST(WindowVideoDriver, ADisplayThatDoesNotAnswerIsNamed)
{
    ZAV_RUN_IN_OWN_PROCESS();
    // Numbers and names that no server of the test machine takes.
    const std::string x = ":4093";
    const std::string wayland = "zav-test-nobody";
    const CTempFolder runtime;
    const std::string runtimeFolder = runtime.Path().string();
    const std::string waylandPath = (runtime / wayland).string();
    const std::string outOfReach = "cannot be reached: XDG_RUNTIME_DIR does not name the session's runtime folder";
    struct Case {
        std::optional<std::string> x;
        std::optional<std::string> wayland;
        const char* driver;
        std::optional<std::string> runtime;
        std::string said;
    };
    const Case cases[] = {
        {x, std::nullopt, "", runtimeFolder, "the X display \":4093\" did not answer"},
        {std::nullopt, wayland, "", runtimeFolder, "the Wayland display \"zav-test-nobody\" did not answer"},
        {x, wayland, "", runtimeFolder,
         "the X display \":4093\" and the Wayland display \"zav-test-nobody\" did not answer"},
        {x, wayland, "x11", runtimeFolder, "the X display \":4093\" did not answer"},
        {x, wayland, "wayland", runtimeFolder, "the Wayland display \"zav-test-nobody\" did not answer"},
        {x, std::nullopt, "", std::nullopt, "the X display \":4093\" did not answer"},
        {x, std::nullopt, "", "run/user", "the X display \":4093\" did not answer"},
        {x, wayland, "", std::nullopt,
         "the X display \":4093\" did not answer, and the Wayland display \"zav-test-nobody\" " + outOfReach},
        {std::nullopt, wayland, "", std::nullopt, "the Wayland display \"zav-test-nobody\" " + outOfReach},
        {x, wayland, "wayland", std::nullopt, "the Wayland display \"zav-test-nobody\" " + outOfReach},
        {x, std::nullopt, "wayland", std::nullopt, "the Wayland display " + outOfReach},
        // A display named by its path needs no runtime folder.
        {x, waylandPath, "", std::nullopt,
         "the X display \":4093\" and the Wayland display \"" + waylandPath + "\" did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said + " (SDL_VIDEODRIVER \"" + c.driver + "\", XDG_RUNTIME_DIR " +
                     c.runtime.value_or("unset") + ")");
        const CEnvironmentOverride display("DISPLAY", c.x);
        const CEnvironmentOverride waylandDisplay("WAYLAND_DISPLAY", c.wayland);
        const CEnvironmentOverride driver("SDL_VIDEODRIVER", std::string(c.driver));
        const CEnvironmentOverride runtimeDirectory("XDG_RUNTIME_DIR", c.runtime);
        std::string failure;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(nreStartWindowVideo(failure));
        const std::string standardError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(failure, "no display to show a window on: " + c.said);
        EXPECT_EQ(standardError.find("XDG_RUNTIME_DIR"), std::string::npos) << standardError;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

// A display that did not answer a whole series is not tried again in the process: the next start
// says the same at once, without a connection. Another display still gets its own tries.
TEST(WindowVideoDriver, ADisplayThatDidNotAnswerIsRememberedAloneAndByItsName)
{
    ZAV_RUN_IN_OWN_PROCESS();
    ZAV_REQUIRE_DISPLAY();
    // The tries of one series, as the platform makes them.
    constexpr int kTriesOfASeries = 5;
    const CSilentDisplay silent;
    ASSERT_FALSE(silent.Name().empty()) << "no display number for the silent display";
    {
        const CEnvironmentOverride display("DISPLAY", silent.Name());
        const CEnvironmentOverride waylandDisplay("WAYLAND_DISPLAY", std::nullopt);
        const CEnvironmentOverride runtimeDirectory("XDG_RUNTIME_DIR", std::nullopt);
        struct Case {
            int start;
            int fewestTries;
            int mostTries;
        };
        const Case cases[] = {{1, 1, kTriesOfASeries}, {2, 0, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.start);
            const int before = silent.Connections();
            std::string failure;
            EXPECT_FALSE(nreStartWindowVideo(failure));
            EXPECT_EQ(failure,
                      "no display to show a window on: the X display \"" + silent.Name() + "\" did not answer");
            const int tries = silent.Connections() - before;
            EXPECT_GE(tries, c.fewestTries);
            EXPECT_LE(tries, c.mostTries);
        }
    }
    // Its own series of tries, which a busy server gets too.
    std::string failure;
    EXPECT_TRUE(nreStartWindowVideo(failure)) << failure;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
