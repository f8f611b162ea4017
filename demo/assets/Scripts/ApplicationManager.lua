-- The demo game. The engine runs this file first, asks "GetScriptApplicationManager" for the
-- application object and calls its methods at start-up, every frame and on window events.
dofile("assets/Scripts/Class.lua")
dofile("assets/Scripts/Settings.lua")
dofile("assets/Scripts/Texts.lua")
dofile("assets/Scripts/Music.lua")
dofile("assets/Scripts/Cursors.lua")
dofile("assets/Scripts/Console.lua")
dofile("assets/Scripts/CheatMode.lua")
dofile("assets/Scripts/Title.lua")
dofile("assets/Scripts/Fireflies.lua")
dofile("assets/Scripts/Screens/BaseScreen.lua")
dofile("assets/Scripts/Scenes/HoScene.lua")

local kDefaultPlayer = "Player"
local kMaxPlayers = 8
-- The frames a second the demo draws at most: left uncapped, frames would run back to back and
-- keep a processor busy while the player only reads the screen.
local kFrameRate = 60

Application = Class()

function Application:Init()
    self.started = false
end

function Application:InitResources()
    ENGINE:SetFPS(kFrameRate)
    AM:LoadSound("click", "assets/Sounds/click.ogg")
    AM:LoadSound("hover", "assets/Sounds/hover.ogg")
    AM:LoadSound("chime", "assets/Sounds/chime.ogg")
    Music.Load()
end

-- The night sky behind every screen.
function Application:SetBackgroundPattern()
    ENGINE:SetBackgroundPattern(CreateAnimationByPathStr("assets/Texture/Menu/background.png"), false)
end

function Application:StartApplication()
    LogInfo("StartApplication")
    self:EnsurePlayer()
    Texts.language = Settings.Get("language", Texts.language)
    -- The intro starts the music and opens the main menu when it ends.
    Screens.Open("Intro")
    self.started = true
end

-- The first start has no player: the demo makes one, windowed with the engine's cursor, so that
-- the first start looks like every later one.
function Application:EnsurePlayer()
    if GM:IsCurrPlayerExist() then
        return
    end
    GM:AddPlayer(kDefaultPlayer)
    GM:SetCurrPlayer(kDefaultPlayer)
    GM:SetFullscreen(false)
    GM:SetShowCustomCursor(true)
    Music.SetOn(true)
end

function Application:OnUpdate(dt)
    Screens.NewFrame()
end

function Application:AppFocusWillBeLost()
end

function Application:AppFocusLost()
    LogInfo("Focus lost")
end

function Application:AppFocusGain()
    LogInfo("Focus back")
end

function Application:IsAppFullyInitialized()
    return self.started
end

-- The window's close button and Alt+F4 ask before the demo quits.
function Application:AppShouldExit()
    AskToQuit()
end

-- The options' check box follows the window, whoever switched it.
function Application:FullscreenChanged()
    for _, screen in ipairs(Screens.stack) do
        if screen.ShowFullscreen then
            screen:ShowFullscreen()
        end
    end
end

function Application:GetMaxProfilesCount()
    return kMaxPlayers
end

function Application:CurrPlayerChanged()
    CheatMode.Apply()
end

local application = Application()

function GetScriptApplicationManager()
    return application
end

-- The engine's messages come as the English texts of the common string table: the demo shows
-- them in the current language from its own table.
local kEngineMessageKeys = { "WARNING", "SOUND_CARD_NOT_DETECTED", "FORCING_FULLSCREEN", "CANNOT_SWITCH_WINDOWED" }

local function InCurrentLanguage(text)
    for _, key in ipairs(kEngineMessageKeys) do
        if text == GetString(key) then
            return Texts.Get(key)
        end
    end
    return text
end

-- Messages that come before the main menu (the engine's notice that it runs full screen, at the
-- start) wait for it: the intro and the loading screen would cover the box.
Messages = { pending = {}, menuReached = false }

function Messages.ShowPending()
    Messages.menuReached = true
    local pending = Messages.pending
    Messages.pending = {}
    for _, message in ipairs(pending) do
        DisplayMessage(message.text, message.title)
    end
end

-- The engine's messages once it has started, and the scripts' own: the demo's message box.
function DisplayMessage(text, title)
    text = InCurrentLanguage(text)
    title = InCurrentLanguage(title)
    if not Messages.menuReached then
        DemoLog("Message kept for the menu: " .. title)
        table.insert(Messages.pending, { text = text, title = title })
        return
    end
    local box = Screens.Open("MessageBox")
    box:Show(text, title)
end

-- "Quit the game?" in the demo's message box, once however often it is asked: Yes exits, No
-- returns to what was on screen.
function AskToQuit()
    local current = Screens.Current()
    if current and current.isQuitQuestion then
        return
    end
    LogInfo("Asked to quit")
    local box = Screens.Open("MessageBox")
    box.isQuitQuestion = true
    box:Ask(Texts.Get("QUIT_ASK"), Texts.Get("QUIT_TITLE"), function()
        LogInfo("Quit")
        ENGINE:Exit()
    end)
end
