-- The demo's own settings, kept in the current player's game state so that they survive a
-- restart: the language. The volumes are the player's own settings.
Settings = { group = "demo" }

function Settings.Get(name, default)
    if not GM:IsCurrPlayerExist() then
        return default
    end
    local state = GM:GetCurrPlayerGameState()
    if not state:HasState(name, Settings.group) then
        return default
    end
    return state:GetState(name, Settings.group):GetAt(0)
end

function Settings.Set(name, value)
    if not GM:IsCurrPlayerExist() then
        return
    end
    local state = GM:GetCurrPlayerGameState()
    if state:HasState(name, Settings.group) then
        state:SetState(name, value, Settings.group)
    else
        state:AddState(name, value, Settings.group)
    end
    GM:SaveCurrentPlayer()
end
