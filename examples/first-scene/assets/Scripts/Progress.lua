-- The player's progress in the room: one state per thing found, in the group "Room" of the
-- current player's game state. Every change is written to the profile at once, so a game closed
-- in the middle loses nothing.

Progress = {}

local kGroup = "Room"

function Progress.IsFound(name)
    return GM:GetCurrPlayerGameState():HasState(name, kGroup)
end

function Progress.SetFound(name)
    GM:GetCurrPlayerGameState():AddState(name, "found", kGroup)
    GM:SaveCurrentPlayer()
end

-- The room starts anew.
function Progress.Clear()
    GM:GetCurrPlayerGameState():Clear(kGroup)
    GM:SaveCurrentPlayer()
end
