/*
 * Provides the Lua script for a minimal application that the engine can start in tests. The hooks
 * it requires are stubs, and a test's own code is appended after them.
 */
#include "support/FixtureApplication.h"

namespace ZAV::Test {

namespace {

// Most callbacks do nothing. InitResources turns full screen off, AppShouldExit calls ENGINE:Exit,
// and event appends a line to events.txt in the current folder.
constexpr std::string_view kApplication = R"(
local App = {}
local function event(text)
    local file = io.open("events.txt", "a")
    file:write(text, "\n")
    file:close()
end
-- A game without players starts in full screen.
function App:InitResources() GM:SetFullscreen(false) end
function App:SetBackgroundPattern() end
function App:StartApplication() end
function App:OnUpdate(dt) end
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
function RegisterConsoleCommands() end
function ProcessConsoleCommand(line) return nil end
function GetAutocompletion(typed, line) return nil end
)";

} // namespace

std::string FixtureApplicationScript(std::string_view own)
{
    std::string script(kApplication);
    // `own` is added to the same chunk, so it can call the local event function and redefine any
    // of these functions, since a later definition replaces an earlier one.
    script += own;
    return script;
}

} // namespace ZAV::Test
