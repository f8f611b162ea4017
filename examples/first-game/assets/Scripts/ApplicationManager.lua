-- The first game: one screen with a picture and a Quit button.
-- The engine runs this file first, then asks GetScriptApplicationManager() for the application
-- object and calls its methods at start-up, every frame and on window events. Every function
-- below is one the engine calls: a missing one ends the game with an error in the log.

local Application = {}

-- Once, before anything is drawn: load what the whole game uses (sounds, music).
function Application:InitResources()
    -- The first game has no players (see GetMaxProfilesCount), and a game without a player
    -- starts in full screen; this one plays in a window.
    GM:SetFullscreen(false)
end

-- Once, after InitResources: the picture the engine draws behind every screen (none here).
function Application:SetBackgroundPattern()
end

-- Once, when the engine is ready: open the first screen.
function Application:StartApplication()
    -- The system's own pointer: this game brings no cursor pictures (GetCursorManager below).
    CursorManager:SetCursorMode(2)
    local screen = CreateScriptedScreen("StartScreen", "assets/Scripts/Screens/StartScreen.lua")
    screen:ScreenShow()
    GM:SetCurrentScreen(screen)
    LogInfo("The first game has started")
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

-- The player closed the window (its close button, Alt+F4): this game quits at once.
function Application:AppShouldExit()
    ENGINE:Exit()
end

-- The window went to full screen or back.
function Application:FullscreenChanged()
end

-- Whether the game has finished starting; until then a lost focus does not pause it.
function Application:IsAppFullyInitialized()
    return true
end

-- How many players the game keeps: 0, this game keeps none.
function Application:GetMaxProfilesCount()
    return 0
end

-- Another player was chosen.
function Application:CurrPlayerChanged()
end

function GetScriptApplicationManager()
    return Application
end

-- The script cursor manager: nil, the engine's cursors then have no pictures of their own.
function GetCursorManager()
    return nil
end

-- A message of the engine's (a missing sound card, a refused window mode) once the game runs:
-- written to the log here; a real game shows it on a screen of its own.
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
