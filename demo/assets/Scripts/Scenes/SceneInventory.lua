-- The items the player has been given in the hidden-object scenes. Each is kept in the current
-- player's game state (group "Inventory"), so it stays in the profile and comes back on the next
-- start; every scene's inventory bar shows the items held, in the order of this list. An item is
-- handed to the open inventories at once: a scene under another one is not updated.
SceneInventory = {
    group = "Inventory",
    items = {
        { name = "purse", picture = "assets/Texture/Scenes/Room/Items/purse.png", tooltip = "ITEM_PURSE" },
    },
    -- The inventories open now, each with a method ShowItems.
    open = {},
}

local kHeldValue = "held"

local function State()
    if GM and GM:IsCurrPlayerExist() then
        return GM:GetCurrPlayerGameState()
    end
    return nil
end

function SceneInventory.Has(name)
    local state = State()
    return state ~= nil and state:HasState(name, SceneInventory.group)
end

-- Gives the player the item once; the profile is written at once.
function SceneInventory.Give(name)
    local state = State()
    if not state or state:HasState(name, SceneInventory.group) then
        return
    end
    state:AddState(name, kHeldValue, SceneInventory.group)
    GM:SaveCurrentPlayer()
    if LogInfo then
        LogInfo("Given " .. name)
    end
    for inventory in pairs(SceneInventory.open) do
        inventory:ShowItems()
    end
end

function SceneInventory.Opened(inventory)
    SceneInventory.open[inventory] = true
    inventory:ShowItems()
end

function SceneInventory.Closed(inventory)
    SceneInventory.open[inventory] = nil
end

-- The items held, in the list's order.
function SceneInventory.Held()
    local held = {}
    for _, item in ipairs(SceneInventory.items) do
        if SceneInventory.Has(item.name) then
            table.insert(held, item)
        end
    end
    return held
end
