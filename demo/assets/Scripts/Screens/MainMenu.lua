-- The main menu: the title over the night sky (the engine's background pattern), six buttons
-- with tooltips beside them and interface sounds, and a line on the console. Each button has a key (its
-- tooltip names it): P play, L players, O options, H the console's hint, C credits, Q or Esc quit.
MainMenu = Class(BaseScreen)

-- Key codes of the shortcuts (letters are their capitals' codes) and the methods they run.
local kShortcuts = {
    { key = string.byte("P"), action = "OnPlay" },
    { key = string.byte("L"), action = "OnPlayers" },
    { key = string.byte("O"), action = "OnOptions" },
    { key = string.byte("H"), action = "OnConsoleHint" },
    { key = string.byte("C"), action = "OnCredits" },
    { key = string.byte("Q"), action = "OnQuit" },
    { key = 27, action = "OnQuit" },
}

function MainMenu:Build()
    local cx = SCR_W / 2
    self.title = Title.Create(self.screen, cx)
    self:Text(Fonts.title, "MENU_TITLE", cx, 150, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Text(Fonts.text, "MENU_SUBTITLE", cx, 212, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFD8C8F0")
    self:TooltipBeside(self:Button("MenuPlay", cx, 292, "MENU_PLAY", "TIP_PLAY", "OnPlay"))
    self:TooltipBeside(self:Button("MenuPlayers", cx, 368, "MENU_PLAYERS", "TIP_PLAYERS", "OnPlayers"))
    self:TooltipBeside(self:Button("MenuOptions", cx, 444, "MENU_OPTIONS", "TIP_OPTIONS", "OnOptions"))
    self:TooltipBeside(self:Button("MenuConsole", cx, 520, "MENU_CONSOLE", "TIP_CONSOLE", "OnConsoleHint"))
    self:TooltipBeside(self:Button("MenuCredits", cx, 596, "MENU_CREDITS", "TIP_CREDITS", "OnCredits"))
    self:TooltipBeside(self:Button("MenuQuit", cx, 672, "MENU_QUIT", "TIP_QUIT", "OnQuit"))
    self:Text(Fonts.text, "VERSION", SCR_W - 24, SCR_H - 30, 10, ALIGN_RIGHT + ALIGN_MIDDLE, "90FFFFFF")
end

function MainMenu:OnPlay()
    HoScenes.Open("Room")
end

function MainMenu:OnPlayers()
    Screens.Open("Profiles")
end

function MainMenu:OnOptions()
    Screens.Open("Options")
end

-- A build without the developer console (a shipped game's) says so instead of naming its key.
function MainMenu:OnConsoleHint()
    local text = ENGINE:IsPublisherBuild() and "CONSOLE_MISSING" or "CONSOLE_HINT"
    DemoLog("Console hint: " .. text)
    DisplayMessage(Texts.Get(text), Texts.Get("CONSOLE_HINT_TITLE"))
end

function MainMenu:OnCredits()
    Screens.Open("Credits")
end

-- Asks first, as the window's close button does.
function MainMenu:OnQuit()
    AskToQuit()
end

-- The shortcuts work while the menu is on top and the developer console is closed (its typing
-- must not open screens).
function MainMenu:OnUpdate(dt)
    if Screens.Current() ~= self or (Console and Console:IsVisible()) then
        return
    end
    for _, shortcut in ipairs(kShortcuts) do
        if Screens.TakeKey(shortcut.key) then
            self[shortcut.action](self)
            return
        end
    end
end
