// The real program, started as the player starts it, in a game folder the test writes: under
// the test's X display, driven through the X server's input like a player.
#include "GameProcess.h"

#include "Engine/BuildVersion.h"

#include "support/FixtureApplication.h"
#include "support/ImageFixtures.h"
#include "support/LogLines.h"
#include "support/SilentDisplay.h"
#include "support/TestDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ZAV {
namespace {

using Test::CGameProcess;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr uint32_t kGreen = 0xFF20A040;
constexpr uint32_t kBlue = 0xFF2040C0;

// The fixture game: a background pattern, one widget whose action changes the pattern, the
// console's script side, and every call the engine makes. What happens goes to "events.txt".
const std::string kFixtureGame = Test::FixtureApplicationScript(R"(
local frames = 0
function App:InitResources()
    -- A game without players starts in full screen; this one plays in a window.
    GM:SetFullscreen(false)
    event("InitResources")
end
function App:SetBackgroundPattern()
    ENGINE:SetBackgroundPattern(CreateAnimationByPathStr("assets/pics/green.png"), false)
    event("SetBackgroundPattern")
end
function App:StartApplication()
    CursorManager:SetCursorMode(2)
    if KEEP_SHAPE then GM:SetCorrectAspectRatio(true) end
    if PICTURE then
        local screen = CreateScriptedScreen("PictureScreen", "assets/Scripts/Picture.lua")
        screen:Show()
        GM:SetCurrentScreen(screen)
    end
    button = CreateWidget(nil)
    button:SetRect(100, 100, 200, 100)
    button:AddAction("ButtonClicked")
    event("StartApplication")
end
function ButtonClicked()
    ENGINE:SetBackgroundPattern(CreateAnimationByPathStr("assets/pics/blue.png"), false)
    event("clicked")
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 3 then event("frames") end
    if FAIL_AT and frames == FAIL_AT then
        event("failing")
        error("broken on purpose")
    end
    if Console and not consoleSeen and Console:IsVisible() then
        consoleSeen = true
        event("console open")
    end
end
function App:AppShouldExit() event("asked to exit") ENGINE:Exit() end
function DisplayMessage(text, title) event("message " .. text) end
function RegisterConsoleCommands() Console:RegisterCommand("hello") end
function ProcessConsoleCommand(line) event("command " .. line) return "hi there" end
)");

std::string SolidPng(uint32_t argb)
{
    const ImageFixtures::Bytes bytes = ImageFixtures::EncodeArgbPNG(4, 4, std::vector<uint32_t>(16, argb));
    return std::string(bytes.begin(), bytes.end());
}

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        ZAV_REQUIRE_DISPLAY();
        game_ = std::make_unique<CGameProcess>(ProgramPath());
        game_->Write("assets/pics/green.png", SolidPng(kGreen));
        game_->Write("assets/pics/blue.png", SolidPng(kBlue));
        game_->Write("assets/Scripts/ApplicationManager.lua", kFixtureGame);
    }

    virtual boost::filesystem::path ProgramPath() const { return ZAV_TEST_PROGRAM; }

    CGameProcess& Game() { return *game_; }

    std::vector<std::string> LogLines() const { return ZAV::Test::LogLines(game_->LogText()); }

private:
    std::unique_ptr<CGameProcess> game_;
};

TEST_F(Program, StartsDrawsAnswersAClickAndQuitsLeavingItsWindowSettings)
{
    Game().Start();
    ASSERT_TRUE(Game().WaitForEvent("frames")) << Game().LogText();
    EXPECT_EQ(Game().Events()[0], "InitResources");
    EXPECT_EQ(Game().Events()[1], "SetBackgroundPattern");
    EXPECT_EQ(Game().Events()[2], "StartApplication");

    // The log begins with the system report, in its order.
    const std::vector<std::string> lines = LogLines();
    const char* const reportLabels[] = {"System time: ", "Computer name: ", "User info: ", "Operation System: "};
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i < std::size(reportLabels); ++i)
        EXPECT_TRUE(lines[i].starts_with(reportLabels[i])) << lines[i];
    EXPECT_THAT(Game().LogText(), HasSubstr(std::string("Info:    Application name: Fixture Harbour (version: ") +
                                            BuildVersion() + ", built " + BuildDate() + ")"));

    // The pointer is over the window for the keys.
    ASSERT_TRUE(Game().ClickAt(683, 600));
    const boost::filesystem::path before = Game().TakeScreenshot(0);
    ASSERT_FALSE(before.empty()) << testing::PrintToString(Game().Events()) << Game().ErrorOutput();
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{683, 384}, std::pair{1355, 757}})
        EXPECT_EQ(ZAV::Test::PixelOfPng(before, x, y) & 0xFFFFFF, kGreen & 0xFFFFFF) << x << "," << y;

    ASSERT_TRUE(Game().ClickAt(150, 150));
    ASSERT_TRUE(Game().WaitForEvent("clicked"));
    const boost::filesystem::path after = Game().TakeScreenshot(1);
    ASSERT_FALSE(after.empty()) << Game().LogText() << Game().ErrorOutput();
    EXPECT_EQ(ZAV::Test::PixelOfPng(after, 683, 384) & 0xFFFFFF, kBlue & 0xFFFFFF);

    ASSERT_TRUE(Game().PressKeys("alt+F4"));
    ASSERT_TRUE(Game().WaitForEvent("asked to exit"));
    EXPECT_EQ(Game().WaitForExit(), 0) << Game().LogText() << Game().ErrorOutput();
    EXPECT_THAT(LogLines(), Contains("Info:    Log is closed."));
    // The fixture game brings no shaders: the missing default is its one error line.
    EXPECT_EQ(ZAV::Test::ErrorLineCount(Game().LogText()), 1u) << Game().LogText();
    EXPECT_THAT(Game().LogText(), HasSubstr("Shader default was not found in ShaderManager."));

    boost::property_tree::ptree settings;
    std::istringstream text(Game().ReadSettings());
    boost::property_tree::read_json(text, settings);
    EXPECT_EQ(settings.get<int>("Layout.Fullscreen"), 0);
    EXPECT_EQ(settings.get<int>("Layout.AspectRatioCorrection"), 0);
}

TEST_F(Program, AScriptErrorInTheFrameEndsTheGameAtOnceWithItsTraceback)
{
    Game().Write("assets/Scripts/ApplicationManager.lua", std::string("FAIL_AT = 5\n") + kFixtureGame);
    Game().Start();
    ASSERT_TRUE(Game().WaitForEvent("failing")) << Game().LogText();
    // The fixture never quits by itself, so any end at all is the error's; a time limit of its
    // own would only measure how busy the machine is.
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    const std::string log = Game().LogText();
    EXPECT_THAT(log, HasSubstr("broken on purpose"));
    EXPECT_THAT(log, HasSubstr("stack traceback:"));
    EXPECT_THAT(LogLines(), Not(Contains("Info:    Log is closed.")));
}

TEST_F(Program, AMissingApplicationScriptIsReportedAndEndsTheGame)
{
    Game().Remove("assets/Scripts/ApplicationManager.lua");
    Game().Start();
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    const std::string log = Game().LogText();
    EXPECT_THAT(log, HasSubstr("Assertion failed: (FS::IsFileExists(_ENGINE->GetScriptsPath() / "
                               "FS::ToPath(\"ApplicationManager.lua\")))"));
    EXPECT_THAT(log, HasSubstr("ApplicationManager.lua"));
    EXPECT_TRUE(Game().Events().empty());
}

TEST_F(Program, AGameWhoseWindowCannotOpenEndsWithExitCodeOneAndSaysWhy)
{
    // A video driver that shows no window is refused: the start fails at the window, and a
    // launcher tells that from a quit by the exit code.
    Game().Start({"-Cheats_Enabled"}, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    EXPECT_THAT(Game().LogText(), HasSubstr("Error:   Error NRE creating."));
    EXPECT_THAT(Game().ErrorOutput(), HasSubstr("zavgame: the game could not start"));
    EXPECT_TRUE(Game().Events().empty());
}

// Started outside a desktop session: standard error says what happened and what to do, in one
// line besides the pointer to the log, which holds no consequence of it (sizes of a desktop that
// is not there).
TEST_F(Program, AStartWithoutADisplaySaysSoAndWhatToDo)
{
    Game().Start({}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    const std::string errors = Game().ErrorOutput();
    EXPECT_THAT(errors, HasSubstr("The game's window cannot open: no display to show a window on: neither DISPLAY "
                                  "nor WAYLAND_DISPLAY is set; start the game in a desktop session"));
    EXPECT_THAT(errors, Not(HasSubstr("register window class")));
    EXPECT_THAT(Game().LogText(), Not(HasSubstr("a size must be positive")));
    EXPECT_TRUE(Game().Events().empty());
}

// An X authority file with one key that stands for every display of every host.
std::string AuthorityFile(const boost::filesystem::path& path)
{
    const auto counted = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
    };
    constexpr char kAnyAddress[] = {'\xFF', '\xFF'};
    const std::string key(16, '\x5A');
    std::ofstream file(path.string(), std::ios::binary);
    file << std::string(kAnyAddress, 2) << counted("") << counted("") << counted("MIT-MAGIC-COOKIE-1")
         << counted(key);
    return path.string();
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A screen showing one picture as large as the virtual screen: blue, framed in red.
constexpr const char* kPictureScreen = R"(
function PictureScreen(className, screen)
    local picture = screen:CreateObject("Picture", CreateAnimationByPathStr("assets/pics/framed.png"),
        SCR_W / 2, SCR_H / 2, 1, 0, 1, 1)
    picture:SetAcceptUserInput(false)
    return setmetatable({}, { __index = function() return function() return true end end })
end
)";
constexpr uint32_t kRed = 0xFFD02020;
constexpr int kFrame = 8;

std::string FramedPicturePng()
{
    constexpr int kWidth = 1366;
    constexpr int kHeight = 768;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, kBlue);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x < kFrame || y < kFrame || x >= kWidth - kFrame || y >= kHeight - kFrame)
                pixels[static_cast<size_t>(y) * kWidth + x] = kRed;
        }
    }
    const ImageFixtures::Bytes bytes = ImageFixtures::EncodeArgbPNG(kWidth, kHeight, pixels);
    return std::string(bytes.begin(), bytes.end());
}

bool IsRed(uint32_t pixel)
{
    return (pixel & 0xFFFFFF) == (kRed & 0xFFFFFF);
}

// How the picture lies on the display: the bands of pattern above and below it and left and
// right of it along the middle lines, and whether its red frame shows at all four of its edges
// (so that nothing of it is cut off).
struct SPictureFit {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    bool framed = false;
};

std::ostream& operator<<(std::ostream& out, const SPictureFit& fit)
{
    return out << "bands top " << fit.top << ", bottom " << fit.bottom << ", left " << fit.left << ", right "
               << fit.right << (fit.framed ? ", framed" : ", frame not whole");
}

SPictureFit FitOf(const Tools::SWindowPixels& picture)
{
    const auto isPattern = [](uint32_t pixel) { return (pixel & 0xFFFFFF) == (kGreen & 0xFFFFFF); };
    const int midX = picture.width / 2;
    const int midY = picture.height / 2;
    SPictureFit fit;
    fit.top = 0;
    while (fit.top < picture.height && isPattern(picture.At(midX, fit.top)))
        ++fit.top;
    fit.bottom = 0;
    while (fit.bottom < picture.height && isPattern(picture.At(midX, picture.height - 1 - fit.bottom)))
        ++fit.bottom;
    fit.left = 0;
    while (fit.left < picture.width && isPattern(picture.At(fit.left, midY)))
        ++fit.left;
    fit.right = 0;
    while (fit.right < picture.width && isPattern(picture.At(picture.width - 1 - fit.right, midY)))
        ++fit.right;
    fit.framed = fit.top < picture.height && fit.left < picture.width && IsRed(picture.At(midX, fit.top)) &&
                 IsRed(picture.At(midX, picture.height - 1 - fit.bottom)) && IsRed(picture.At(fit.left, midY)) &&
                 IsRed(picture.At(picture.width - 1 - fit.right, midY));
    return fit;
}

// A desktop that cannot hold the game's 1366 x 768 window (its work area no larger than the
// window): the game runs in full screen, the player is told once (a line on standard error at
// the start, the message through the game's "DisplayMessage" once it runs) whether the settings
// file or the start-up script asked for the window, or both. The picture is stretched over the
// display to its four edges, or, when the game keeps the virtual screen's shape, scaled to fit
// between equal bands of the background pattern; nothing of it is cut off either way, and a click
// reaches what is drawn under the pointer.
struct SSmallDesktopCase {
    const char* label;
    const char* screen;
    int width;
    int height;
    bool windowInSettings;
    const char* message;
    bool keepShape = false;
    // The bands above and below the picture when the shape is kept (the display's shape differs).
    int band = 0;
};

void PrintTo(const SSmallDesktopCase& c, std::ostream* out)
{
    *out << c.label;
}

class SmallDesktop : public testing::TestWithParam<SSmallDesktopCase> {};

TEST_P(SmallDesktop, AWindowItCannotHoldIsSaidOnceAndTheFullScreenPictureFitsTheDisplay)
{
    ZAV_REQUIRE_DISPLAY();
    const SSmallDesktopCase& c = GetParam();
    CGameProcess game(ZAV_TEST_PROGRAM);
    game.Write("assets/Scripts/ApplicationManager.lua",
               std::string("PICTURE = true\n") + (c.keepShape ? "KEEP_SHAPE = true\n" : "") + kFixtureGame);
    game.Write("assets/Scripts/Picture.lua", kPictureScreen);
    game.Write("assets/pics/framed.png", FramedPicturePng());
    game.Write("assets/pics/green.png", SolidPng(kGreen));
    game.Write("assets/pics/blue.png", SolidPng(kBlue));
    game.WriteSettings(c.windowInSettings ? R"({ "Layout": { "Fullscreen": 0 } })"
                                          : R"({ "Layout": { "Fullscreen": 1 } })");
    const Tools::CPrivateDisplay display(c.screen);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    Tools::CWindowProbe probe(display.Name());
    ASSERT_TRUE(probe.IsOpen());
    game.Start({}, {"DISPLAY=" + display.Name()});
    ASSERT_TRUE(game.WaitForEvent("frames")) << game.LogText() << game.ErrorOutput();

    const std::string errors = game.ErrorOutput();
    EXPECT_EQ(Occurrences(errors, "Warning! - "), 1u) << errors;
    EXPECT_EQ(Occurrences(errors, c.message), 1u) << errors;
    const std::vector<std::string> events = game.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("message ") + c.message), 1) << errors;
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& line) { return line.rfind("message ", 0) == 0; }),
              1);

    unsigned long window = 0;
    for (int tries = 0; tries < 100 && window == 0; ++tries) {
        window = probe.FindWindowOf(game.Pid());
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u);
    SPictureFit fit;
    for (int tries = 0; tries < 50; ++tries) {
        const Tools::SWindowPixels picture = probe.CaptureAll(window);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        fit = FitOf(picture);
        if (fit.framed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(fit.framed) << fit;
    EXPECT_EQ(fit.left, 0) << fit;
    EXPECT_EQ(fit.right, 0) << fit;
    EXPECT_EQ(fit.top, c.band) << fit;
    // The letterbox's rows are whole pixels: the band below may take the odd one.
    EXPECT_LE(fit.bottom - fit.top, 1) << fit;
    EXPECT_GE(fit.bottom, fit.top) << fit;

    // A click lands where the player sees it: low on the fixture's button (virtual 100 to 200
    // high), where a pointer read as if there were no bands would miss it. The first clicks may
    // only give the window the focus.
    const int pictureHeight = c.height - fit.top - fit.bottom;
    const int clickX = 150 * c.width / 1366;
    const int clickY = fit.top + 196 * pictureHeight / 768;
    bool clicked = false;
    for (int tries = 0; tries < 10 && !clicked; ++tries) {
        ASSERT_TRUE(probe.ClickAt(window, clickX, clickY));
        clicked = game.WaitForEvent("clicked", std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(clicked) << "no click at " << clickX << "," << clickY << "; " << fit;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}

constexpr const char* kForcing = "Your screen resolution doesn't support windowed mode.";
constexpr const char* kCannotSwitch = "The game can't be switched to windowed mode.";

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallDesktop,
    testing::Values(
        SSmallDesktopCase{"SettingsAt1024x600", "1024x600x24", 1024, 600, true, kForcing},
        SSmallDesktopCase{"ScriptAt1024x600", "1024x600x24", 1024, 600, false, kCannotSwitch},
        SSmallDesktopCase{"SettingsAt1280x720", "1280x720x24", 1280, 720, true, kForcing},
        SSmallDesktopCase{"ScriptAt1366x768", "1366x768x24", 1366, 768, false, kCannotSwitch},
        SSmallDesktopCase{"SettingsAt1366x768", "1366x768x24", 1366, 768, true, kForcing},
        // The virtual screen is wider for its height than 1024 x 600: bands above
        // and below; 1280 x 720 has its shape, to three decimals.
        SSmallDesktopCase{"KeepingShapeAt1024x600", "1024x600x24", 1024, 600, true, kForcing, true, 12},
        SSmallDesktopCase{"KeepingShapeAt1280x720", "1280x720x24", 1280, 720, true, kForcing, true, 0},
        SSmallDesktopCase{"KeepingShapeAt1366x768", "1366x768x24", 1366, 768, false, kCannotSwitch, true, 0}),
    [](const testing::TestParamInfo<SSmallDesktopCase>& info) { return info.param.label; });

// A display whose server admits only the holders of its key refuses the game every time it
// asks, which no busy moment does: the start says so once, naming the display, and ends.
TEST_F(Program, ADisplayThatRefusesTheAuthorizationIsNamedOnceAndTheStartEnds)
{
    const std::string authority = AuthorityFile(Game().GameFolder() / "server.auth");
    Tools::CPrivateDisplay display("640x480x24", authority);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    Game().Start({}, {"DISPLAY=" + display.Name(), "XAUTHORITY=" + (Game().GameFolder() / "none").string()});
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    const std::string errors = Game().ErrorOutput();
    const std::string named = "the X server of the display \"" + display.Name() +
                              "\" refused the connection for "
                              "want of authorization";
    EXPECT_EQ(Occurrences(errors, named), 1u) << errors;
    EXPECT_THAT(Game().LogText(), HasSubstr(named));
    // The server's own words come once, in that line: no try of the X library writes them again.
    EXPECT_EQ(Occurrences(errors, "Authorization required"), 1u) << errors;
    EXPECT_TRUE(Game().Events().empty());
}

// Started where a display is named but nothing answers there, without the runtime folder a
// Wayland display is found in (su, ssh, cron): standard error holds the game's own line naming the
// displays, once, besides the pointer to the log, and nothing of the Wayland library, which SDL
// would try on its way and which complains at every try.
// One start of the game asks for the display many times (the desktop's size, the system report,
// the window): a display that does not answer gets one series of tries in all, where every ask
// took a series of its own (fifty connections, 4.4 s), and is named in one line.
TEST_F(Program, ADisplayThatDoesNotAnswerOutsideADesktopSessionIsTriedOneSeriesAndNamedInOneLine)
{
    // The tries of one series, as the platform makes them.
    constexpr int kTriesOfASeries = 5;
    const ZAV::Test::CSilentDisplay silent;
    ASSERT_FALSE(silent.Name().empty()) << "no display number for the silent display";
    const std::string named = "the X display \"" + silent.Name() + "\" did not answer";
    struct Case {
        const char* wayland;
        std::string said;
    };
    const Case cases[] = {
        {"", named},
        {"wayland-0", named + ", and the Wayland display \"wayland-0\" cannot be reached: XDG_RUNTIME_DIR does "
                              "not name the session's runtime folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const int before = silent.Connections();
        Game().Start({}, {"DISPLAY=" + silent.Name(), std::string("WAYLAND_DISPLAY=") + c.wayland,
                          "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="});
        EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
        const int tries = silent.Connections() - before;
        EXPECT_GE(tries, 1);
        EXPECT_LE(tries, kTriesOfASeries);
        const std::string errors = Game().ErrorOutput();
        EXPECT_EQ(Occurrences(errors,
                              "The game's window cannot open: no display to show a window on: " + c.said + "\n"),
                  1u)
            << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
        EXPECT_THAT(errors, HasSubstr("zavgame: the game could not start; the log says why"));
    }
}

// The log of a start that ended before the game's texts named it still says what ran: the engine's
// version, and that the name is not known.
TEST_F(Program, AStartEndedByTheGameTextsSaysItsVersionInTheLog)
{
    Game().Write("assets/Text/CommonText/text_common.txt", "GAME_TITLE=No header\n");
    Game().Start();
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().LogText() << Game().ErrorOutput();
    const std::string log = Game().LogText();
    EXPECT_THAT(log, HasSubstr("string table file header is not recognized"));
    EXPECT_THAT(log, HasSubstr(std::string("Info:    Application name: not known: the game's texts were not read "
                                           "(version: ") +
                               BuildVersion() + ", built " + BuildDate() + ")"));
}

TEST_F(Program, AConstructionFaultBeforeTheLogExistsIsShownOnStandardError)
{
    Game().Write("config.json", "{ this is not json");
    Game().Start();
    EXPECT_EQ(Game().WaitForExit(), 1) << Game().ErrorOutput();
    EXPECT_THAT(Game().ErrorOutput(), HasSubstr("Error: "));
    EXPECT_TRUE(Game().LogText().empty());
}

// The same program built as the developer's, with the console allowed.
class DeveloperProgram : public Program {
protected:
    boost::filesystem::path ProgramPath() const override { return ZAV_TEST_CONSOLE_PROGRAM; }
};

TEST_F(DeveloperProgram, TheConsoleOpensOnItsKeyAndRunsACommand)
{
    Game().Start();
    ASSERT_TRUE(Game().WaitForEvent("frames")) << Game().LogText();
    ASSERT_TRUE(Game().ClickAt(683, 600));
    ASSERT_TRUE(Game().PressKeys("grave"));
    ASSERT_TRUE(Game().WaitForEvent("console open")) << Game().LogText();
    ASSERT_TRUE(Game().TypeText("hello world"));
    ASSERT_TRUE(Game().PressKeys("Return"));
    ASSERT_TRUE(Game().WaitForEvent("command hello world")) << Game().LogText();
    ASSERT_TRUE(Game().PressKeys("alt+F4"));
    EXPECT_EQ(Game().WaitForExit(), 0) << Game().LogText() << Game().ErrorOutput();
    const std::string history = [&] {
        std::ifstream file((Game().StorageFolder() / "ConsoleHistory.txt").string());
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    EXPECT_THAT(history, HasSubstr("hello world"));
}

} // namespace
} // namespace ZAV
