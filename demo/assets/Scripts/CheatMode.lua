-- The cheat mode: the "-cheats_enabled" switch and a current player with one of the engine's
-- cheat profile names. The demo shows the engine's debug display (mouse position, object and
-- quad counts, frame rate, scene id) for as long as it is on; the engine asks afresh on every
-- query, so a change of player switches it on or off at once.
CheatMode = {}

function CheatMode.Apply()
    local on = GM:IsCheatMode()
    if on == GM:IsShowDebugInfo() then
        return
    end
    GM:SetShowDebugInfo(on)
    LogInfo(on and "Cheat mode on: the debug display is shown" or "Cheat mode off: the debug display is hidden")
end
