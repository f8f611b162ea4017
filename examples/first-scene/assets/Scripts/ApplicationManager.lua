-- The first scene: a menu, one hidden-object room with four things to find, its task panel and
-- its inventory, the player's progress kept in the profile, and the way back to the menu.
-- The engine runs this file first, then asks GetScriptApplicationManager() for the application
-- object. Each function the engine calls is defined once, with a comment on when it is called:
-- the application's methods and the global functions here, a screen's methods in Screen.lua and
-- in the screens' own files. A missing one ends the game with an error in the log.

dofile("assets/Scripts/Screen.lua")
dofile("assets/Scripts/Progress.lua")

local kPlayer = "Player"
-- How long a found thing takes to grow and fade.
local kFindSeconds = 0.6
-- The engine tells the scene that a find animation has finished this much before the length the
-- game answered for it has run out.
local kFindAnimationTail = 0.5

local Application = {}

-- Once, before anything is drawn: the sounds and the music, and a window rather than the full
-- screen (a game starts in full screen until a player says otherwise).
function Application:InitResources()
    GM:SetFullscreen(false)
    AM:LoadSound("click", "assets/Sounds/click.ogg")
    AM:LoadMusic("tune", "assets/Music/tune.ogg")
end

-- Once, after InitResources: the picture behind every screen (none: the screens cover it all).
function Application:SetBackgroundPattern()
end

-- Once, when the engine is ready: the one player, the music, and the menu.
function Application:StartApplication()
    -- The progress lives in the current player's profile: the first start makes the player.
    if not GM:IsCurrPlayerExist() then
        GM:AddPlayer(kPlayer)
        GM:SetCurrPlayer(kPlayer)
    end
    -- The system's pointer: this game brings no cursor pictures (GetCursorManager below).
    GM:SetShowCustomCursor(false)
    GM:SaveCurrentPlayer()
    AM:PlayMusic("tune", true)
    AM:SetCurrentMusicCyclic(true)
    local menu = CreateScriptedScreen("Menu", "assets/Scripts/Screens/Menu.lua")
    menu:ScreenShow()
    GM:SetCurrentScreen(menu)
end

-- Every frame, before the screens update; dt is the frame's time in seconds.
function Application:OnUpdate(dt)
end

-- The window is about to lose the keyboard focus, then has lost it, then has it again.
function Application:AppFocusWillBeLost()
end

function Application:AppFocusLost()
end

function Application:AppFocusGain()
end

-- The player closed the window (its close button, Alt+F4): every find is saved already, so the
-- game quits at once.
function Application:AppShouldExit()
    LogInfo("The window was closed")
    ENGINE:Exit()
end

-- The window went to full screen or back.
function Application:FullscreenChanged()
end

-- Whether the game has finished starting; until then a lost focus does not pause it.
function Application:IsAppFullyInitialized()
    return true
end

-- How many players the game keeps: one, whose profile holds the progress.
function Application:GetMaxProfilesCount()
    return 1
end

-- Another player became the current one (the first start makes the only one).
function Application:CurrPlayerChanged()
end

function GetScriptApplicationManager()
    return Application
end

-- The script cursor manager: nil, the engine's cursors then have no pictures of their own.
function GetCursorManager()
    return nil
end

-- A message of the engine's (a refused window mode) once the game runs: written to the log here;
-- a real game shows it on a screen of its own.
function DisplayMessage(text, title)
    LogWarning(title .. ": " .. text)
end

-- The developer console (the key left of 1, in a build that allows it): the commands the game
-- adds to it, what a typed line does (the answer is shown; nil shows nothing), and the
-- completion of a typed word on Tab (nil: none).
function RegisterConsoleCommands()
end

function ProcessConsoleCommand(line)
    return nil
end

function GetAutocompletion(typed, line)
    return nil
end

-- A music track that does not loop has ended: the tune loops, so this only starts it again.
function PlayRandomMusic(name, ended)
    AM:PlayMusic(name, false)
end

-- When a scene is made: how many of its tasks the panel shows at once (all four here).
function GetDefaultHoTasksNumber()
    return 4
end

-- On each click in a scene: the inventory item the player holds. The bag of this game only shows
-- what was found, so nothing is ever held and every click is a search (the scene's
-- OnObjectMouseDown).
function GetCurrentItemName()
    return ""
end

-- A thing was found: it grows and fades while the click sounds. The answer is the find
-- animation's length as the engine counts it: it calls the scene's
-- OnHoTaskObjectFindAnimationFinished half a second before that length has run out, so the game
-- answers the fade's own time plus that half second.
function PlayHoTaskFindAnimation(object)
    local effector = object:CreateEffector()
    effector:AddKey(4, 0, object:GetScale())           -- 4: the scale
    effector:AddKey(4, kFindSeconds, object:GetScale() * 1.3)
    effector:AddKey(3, 0, 1)                           -- 3: the opacity
    effector:AddKey(3, kFindSeconds, 0)
    effector:Play()
    AM:PlaySound("click")
    return kFindSeconds + kFindAnimationTail
end
