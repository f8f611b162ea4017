// The real program losing its window or its display under a running game: it saves the player
// and ends, by itself and without waiting on a connection that is gone.
#include "GameProcess.h"

#include "support/TestDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace ZAV {
namespace {

using Test::CGameProcess;
using testing::HasSubstr;

// A player whose music volume changes after its last save: only a save at the end keeps it.
constexpr const char* kPlayerGame = R"(
local App = {}
local frames = 0
local function event(text)
    local file = io.open("events.txt", "a")
    file:write(text, "\n")
    file:close()
end
function App:InitResources() GM:SetFullscreen(false) end
function App:SetBackgroundPattern() end
function App:StartApplication()
    GM:AddPlayer("Tester")
    GM:SetCurrPlayer("Tester")
end
function App:OnUpdate(dt)
    frames = frames + 1
    if frames == 3 then
        GM:SetMusicVolume(0.25)
        event("changed")
    end
end
function App:AppShouldExit() ENGINE:Exit() end
function App:AppFocusWillBeLost() end
function App:AppFocusLost() end
function App:AppFocusGain() end
function App:FullscreenChanged() end
function App:IsAppFullyInitialized() return true end
function App:GetMaxProfilesCount() return 0 end
function App:CurrPlayerChanged() end
function GetScriptApplicationManager() return App end
function GetCursorManager() return nil end
function DisplayMessage(text, title) end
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

TEST(DisplayLoss, TheGameSavesThePlayerAndEndsWhenItsWindowOrDisplayGoes)
{
    ZAV_REQUIRE_DISPLAY();
    struct Case {
        const char* label;
        bool ownServer;
        int exitCode;
        const char* logLine;
        // Runs once the game has changed its player; false when it could not.
        std::function<bool(CGameProcess&)> loseIt;
    };
    std::unique_ptr<Tools::CPrivateDisplay> ownDisplay;
    const std::vector<Case> cases = {
        {"window destroyed by another program", false, 0, "window was destroyed by another program",
         [](CGameProcess& game) {
             return OnWindowFromOutside(game.FindWindow(), [](Display* d, Window w) { XDestroyWindow(d, w); });
         }},
        {"connection closed by the server", false, 1, "connection to the X display is lost",
         [](CGameProcess& game) {
             return OnWindowFromOutside(game.FindWindow(), [](Display* d, Window w) { XKillClient(d, w); });
         }},
        {"X server gone", true, 1, "connection to the X display is lost",
         [&ownDisplay](CGameProcess&) {
             ownDisplay.reset();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CGameProcess game(ZAV_TEST_PROGRAM);
        game.Write("assets/Scripts/ApplicationManager.lua", kPlayerGame);
        std::vector<std::string> environment;
        if (c.ownServer) {
            ownDisplay = std::make_unique<Tools::CPrivateDisplay>();
            ASSERT_FALSE(ownDisplay->Name().empty()) << "Xvfb did not start";
            environment.push_back("DISPLAY=" + ownDisplay->Name());
        }
        game.Start({}, environment);
        ASSERT_TRUE(game.WaitForEvent("changed")) << game.LogText() << game.ErrorOutput();
        ASSERT_TRUE(c.loseIt(game));
        EXPECT_EQ(game.WaitForExit(), c.exitCode) << game.LogText() << game.ErrorOutput();
        EXPECT_THAT(game.LogText(), HasSubstr(c.logLine));
        const std::string profile = ReadFile(game.StorageFolder() / "Players" / "Tester.save");
        EXPECT_THAT(profile, HasSubstr("\"MusicVolume\":\"0.25\"")) << profile;
    }
}

} // namespace
} // namespace ZAV
