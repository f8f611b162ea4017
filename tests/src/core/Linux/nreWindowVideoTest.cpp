#include "core/Linux/nreWindowVideo.h"

#include "core/Linux/NRE_Impl.h"
#include "core/Linux/nreXDisplayProbe.h"
#include "support/EnvironmentOverride.h"
#include "support/LogCapture.h"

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
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "video is already up in this process";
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
// refusal.
TEST(WindowVideoDriver, ADisplayThatDoesNotAnswerIsNamed)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "video is already up in this process";
    // Numbers and names that no server of the test machine takes.
    const std::string x = ":4093";
    const std::string wayland = "zav-test-nobody";
    struct Case {
        std::optional<std::string> x;
        std::optional<std::string> wayland;
        const char* driver;
        std::string said;
    };
    const Case cases[] = {
        {x, std::nullopt, "", "the X display \":4093\" did not answer"},
        {std::nullopt, wayland, "", "the Wayland display \"zav-test-nobody\" did not answer"},
        {x, wayland, "", "the X display \":4093\" and the Wayland display \"zav-test-nobody\" did not answer"},
        {x, wayland, "x11", "the X display \":4093\" did not answer"},
        {x, wayland, "wayland", "the Wayland display \"zav-test-nobody\" did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said + " (SDL_VIDEODRIVER \"" + c.driver + "\")");
        const CEnvironmentOverride display("DISPLAY", c.x);
        const CEnvironmentOverride waylandDisplay("WAYLAND_DISPLAY", c.wayland);
        const CEnvironmentOverride driver("SDL_VIDEODRIVER", std::string(c.driver));
        std::string failure;
        EXPECT_FALSE(nreStartWindowVideo(failure));
        EXPECT_EQ(failure, "no display to show a window on: " + c.said);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

} // namespace
