// The demo's real program at the edges a player or a packager runs into: the cheat mode (the
// "-cheats_enabled" switch with a cheat player's name shows the engine's debug display, the name
// alone shows nothing), a damaged profile (moved aside at the next start, the game goes on with
// the other player) and a pack made with another password than the program's (a log line naming
// the pack, and a clean end). Each test has its own storage folder and X server.
#include "DemoGame.h"

#include "Engine/Saving/Player.h"
#include "Engine/Saving/ProfileFiles.h"
#include "Engine/Saving/ProfileNames.h"
#include "core/Linux/Gfx/GfxScreenshot.h"
#include "core/nrePackPassword.h"
#include "support/TempFolder.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = boost::filesystem;
using namespace std::chrono_literals;
using ZAV::Test::CDemoProcess;
using ZAV::Test::kDemoWidth;
using ZAV::Tools::CGameProcess;
using ZAV::Tools::SWindowPixels;

constexpr const char* kCheatName = "SunVeil47";
constexpr const char* kCheatModeOn = "Cheat mode on: the debug display is shown";
// Where the engine draws its debug display: right-aligned rows at the top right corner.
constexpr int kOverlayX = kDemoWidth - 340;
constexpr int kOverlayWidth = 340;
constexpr int kOverlayHeight = 100;
// A fault while the engine is made (here: its string tables cannot be read) ends the program
// with this code, after its log line.
constexpr int kStartFailureExitCode = 1;

// The debug display's rows are white text: thousands of white pixels in the corner. The night sky
// there has a few white stars at most, and the menu's shooting star passes through in gold.
constexpr int kDisplayShown = 300;
constexpr int kSkyAtMost = 40;

int WhitePixels(const SWindowPixels& capture)
{
    return ZAV::Test::CountPixels(capture, kOverlayX, 0, kOverlayWidth, kOverlayHeight,
                                  [](int r, int g, int b) { return r > 190 && g > 190 && b > 190; });
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path.string(), std::ios::binary | std::ios::trunc);
    file << bytes;
}

// A profile as the engine writes it: windowed, so that the window keeps the virtual size.
fs::path WriteProfile(const fs::path& players, const std::string& name, bool current)
{
    fs::create_directories(players);
    ZAV::CPlayer player(name, ZAV::ProfilePath(players, name));
    player.SetCurrent(current);
    player.Settings().fullscreen = false;
    EXPECT_TRUE(ZAV::Profiles::SaveProfile(player)) << name;
    return player.GetFilePath();
}

// What a sanitizer or the crash handler wrote to the program's standard error.
bool HasFaultReport(const std::string& errors)
{
    for (const char* mark : {"Sanitizer", "runtime error:", "Segmentation fault", "Aborted", "terminate called"})
        if (errors.find(mark) != std::string::npos)
            return true;
    return false;
}

void SaveScreenshot(const SWindowPixels& capture, const fs::path& file)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(capture.pixels.size() * 3);
    for (const uint32_t pixel : capture.pixels)
        rgb.insert(rgb.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                               static_cast<uint8_t>(pixel)});
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(GfxWritePNG(file.string(), capture.width, capture.height, rgb)) << file.string();
}

TEST(DemoEdges, CheatNameShowsTheDebugDisplayOnlyWithTheSwitch)
{
    CDemoProcess demo;
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    WriteProfile(demo.PlayersFolder(), kCheatName, true);

    ASSERT_TRUE(demo.StartToMenu({"-cheats_enabled"})) << demo.LogText();
    EXPECT_TRUE(demo.HasLogged(kCheatModeOn)) << demo.LogText();
    EXPECT_EQ(demo.WaitForPicture([](const SWindowPixels& capture) {
        const int white = WhitePixels(capture);
        return white > kDisplayShown ? ""
                                     : "the debug display's corner has " + std::to_string(white) + " white pixels";
    }),
              "")
        << demo.LogText();
    ASSERT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();

    // The same player without the switch: the corner stays the night sky's.
    ASSERT_TRUE(demo.StartToMenu()) << demo.LogText();
    EXPECT_TRUE(demo.HasLogged(std::string("Current player name: ") + kCheatName)) << demo.LogText();
    EXPECT_FALSE(demo.HasLogged(kCheatModeOn)) << demo.LogText();
    EXPECT_LT(WhitePixels(demo.Capture()), kSkyAtMost) << "the cheat name alone shows something in the corner";
    EXPECT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();
}

TEST(DemoEdges, DamagedProfileIsMovedAsideAndTheOtherPlayerPlays)
{
    CDemoProcess demo;
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    const fs::path damaged = WriteProfile(demo.PlayersFolder(), "Alice", true);
    WriteProfile(demo.PlayersFolder(), "Bob", false);
    // One byte of Alice's name inside her data: still JSON, no longer her checksum.
    std::string bytes = demo.ReadPlayerFile("Alice.save");
    const size_t data = bytes.find(ZAV::Profiles::kDataKey);
    const size_t name = data == std::string::npos ? data : bytes.find("\"Alice\"", data);
    ASSERT_NE(name, std::string::npos) << bytes;
    bytes[name + 1] = 'E';
    WriteFile(damaged, bytes);

    ASSERT_TRUE(demo.StartToMenu()) << demo.LogText();
    EXPECT_EQ(demo.PlayerFiles(), (std::vector<std::string>{"Alice.save.bad", "Bob.save"})) << demo.LogText();
    EXPECT_EQ(demo.ReadPlayerFile("Alice.save.bad"), bytes) << "the damaged profile was not kept as it was";
    EXPECT_TRUE(demo.HasLogged("Alice.save - profile fails its CRC check; kept as ")) << demo.LogText();
    EXPECT_TRUE(demo.HasLogged("Current player name: Bob")) << demo.LogText();
    EXPECT_FALSE(demo.HasLogged("Current player name: Alice")) << demo.LogText();

    // The README's picture of the demo, when asked for.
    if (const char* folder = std::getenv("ZAV_DEMO_SCREENSHOT_DIR"))
        SaveScreenshot(demo.Capture(), fs::path(folder) / "menu.png");
    EXPECT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();
}

// On a screen exactly the window's size the engine runs the game full screen and says so; the
// notice comes at the start, while the intro plays, and waits for the main menu, where the player
// sees it. The options' check box then shows the full screen the engine keeps, also when the
// player asks for a window, which the engine refuses with a message of its own.
TEST(DemoEdges, OnAScreenOfTheWindowsSizeTheFullScreenNoticeComesOverTheMenu)
{
    CDemoProcess demo("game", "1366x768x24");
    if (!demo.Unavailable().empty())
        GTEST_SKIP() << demo.Unavailable();
    ASSERT_TRUE(demo.Start()) << demo.LogText();
    ASSERT_TRUE(demo.WaitForLog("Script: Message kept for the menu", CDemoProcess::kStartPatience))
        << demo.LogText();
    ASSERT_TRUE(demo.WaitForLog("Opened screen MainMenu", CDemoProcess::kPatience, [&demo] {
        demo.PressKeys("space");
    })) << demo.LogText();
    ASSERT_TRUE(demo.WaitForLog("Opened screen MessageBox")) << "the notice did not come over the menu:\n"
                                                             << demo.LogText();
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::SPoint{kDemoWidth / 2, 520}, "Closed screen MessageBox"))
        << demo.LogText();

    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::kMenuOptions, "Opened screen Options")) << demo.LogText();
    // The full-screen check box, ticked: a click asks for a window, which the engine refuses.
    // The refusal's box opens while the click is handled, before the demo logs the box's state.
    ASSERT_TRUE(demo.ClickUntilLogged(ZAV::Test::SPoint{kDemoWidth / 2 - 282, 505}, "Opened screen MessageBox"))
        << "no refusal:\n"
        << demo.LogText();
    EXPECT_TRUE(demo.WaitForLog("Full screen on")) << demo.LogText();
    EXPECT_FALSE(demo.HasLogged("Full screen off")) << demo.LogText();
    EXPECT_EQ(demo.Quit(), std::optional<int>(0)) << demo.LogText();
}

TEST(DemoEdges, PackWithAnotherPasswordIsNamedInTheLogAndTheGameEnds)
{
#ifndef ZAV_TEST_DEMO_LAYOUT
    GTEST_SKIP() << "zavgame is not built: the demo needs the program (src/Base)";
#endif
    const fs::path program = fs::path(ZAV_TEST_BINARY_DIR) / ".." / "demo" / "game" / "zavgame";
    if (!fs::exists(program))
        GTEST_SKIP() << program.string() << " is missing: the build lays the demo out beside the program";
    const ZAV::Tools::CPrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    // A game folder of the test's own: the program, the demo's config.json and its assets packed
    // by pack_builder with a password that is not the program's.
    ZAV::Test::CTempFolder root;
    const fs::path game = root / "game";
    const fs::path passwordFile = root.Write("password.txt", NRE_BuildPackPassword() + "-another");
    ::chmod(passwordFile.c_str(), 0600);
    fs::create_directories(game / "assets");
    CGameProcess builder(ZAV_TEST_PACK_BUILDER,
                         {(fs::path(ZAV_TEST_SOURCE_DIR) / "demo" / "assets").string(),
                          (game / "assets" / "demo.pak").string(), "--password-file", passwordFile.string(),
                          "--prefix", "assets"},
                         {}, (root / "builder.txt").string());
    ASSERT_EQ(builder.WaitForExit(60s), std::optional<int>(0)) << root.Read("builder.txt");
    fs::remove(passwordFile);
    fs::copy_file(fs::path(ZAV_TEST_SOURCE_DIR) / "demo" / "config.json", game / "config.json");
    fs::copy_file(program, game / "zavgame");
    root.Write(std::string("home/data/") + ZAV::Test::kDemoStorage + "/config.json",
               ZAV::Test::kDemoWindowSettings);

    CGameProcess demo((game / "zavgame").string(), {}, ZAV::Test::DemoEnvironment(root / "home", display.Name()),
                      (root / "stderr.txt").string());
    const std::optional<int> code = demo.WaitForExit(CDemoProcess::kStartPatience);
    const std::string storage = std::string("home/data/") + ZAV::Test::kDemoStorage;
    const std::string log = root.Read(storage + "/Log.log");
    const std::string errors = root.Read("stderr.txt");
    ASSERT_TRUE(code.has_value()) << "the demo is still running; its log:\n" << log;
    EXPECT_EQ(*code, kStartFailureExitCode) << "its log:\n" << log << "its standard error:\n" << errors;
    // Every entry read says which pack and why.
    EXPECT_NE(log.find("(assets/demo.pak: "), std::string::npos) << log;
    EXPECT_NE(log.find("password)"), std::string::npos) << log;
    EXPECT_FALSE(HasFaultReport(errors)) << errors;
    EXPECT_FALSE(root.Has(storage + "/CrashReport_0.zip"));
}

} // namespace
