-- The items the player has been given in the hidden-object scenes. Each is kept in the current
-- player's game state (group "Inventory"), so it stays in the profile and comes back on the next
-- start; every scene's inventory bar shows the items held, in the order of this list. An item is
-- handed to the open inventories at once: a scene under another one is not updated.
-- A click on an item in the bar picks it up: the player carries it (the engine asks
-- "GetCurrentItemName") until a click on something in the scene applies it ("OnItemApply"), or a
-- right click puts it back. An item used up stays in the profile as used, so that no scene gives
-- it again.
SceneInventory = {
    group = "Inventory",
    items = {
        { name = "purse", picture = "assets/Texture/Scenes/Room/Items/purse.png", tooltip = "ITEM_PURSE" },
    },
    -- The inventories open now, each with a method ShowItems.
    open = {},
    -- The name of the item carried, nil when none.
    carried = nil,
}

local kHeldValue = "held"
local kUsedValue = "used"

local function State()
    if GM and GM:IsCurrPlayerExist() then
        return GM:GetCurrPlayerGameState()
    end
    return nil
end

function SceneInventory.Has(name)
    local state = State()
    return state ~= nil and state:HasState(name, SceneInventory.group) and
        state:GetState(name, SceneInventory.group):GetAt(0) == kHeldValue
end

local function ShowInOpenInventories()
    for inventory in pairs(SceneInventory.open) do
        inventory:ShowItems()
    end
end

function SceneInventory.PickUp(name)
    if SceneInventory.carried or not SceneInventory.Has(name) then
        return
    end
    SceneInventory.carried = name
    DemoLog("Picked up " .. name)
    ShowInOpenInventories()
end

function SceneInventory.PutBack()
    if not SceneInventory.carried then
        return
    end
    DemoLog("Put back " .. SceneInventory.carried)
    SceneInventory.carried = nil
    ShowInOpenInventories()
end

-- The carried item is used up: it leaves the bar for good; the profile is written at once.
function SceneInventory.UseCarried()
    local name = SceneInventory.carried
    local state = State()
    if not name or not state then
        return
    end
    SceneInventory.carried = nil
    state:SetState(name, kUsedValue, SceneInventory.group)
    GM:SaveCurrentPlayer()
    ShowInOpenInventories()
end

-- Gives the player the item once; the profile is written at once.
function SceneInventory.Give(name)
    local state = State()
    if not state or state:HasState(name, SceneInventory.group) then
        return
    end
    state:AddState(name, kHeldValue, SceneInventory.group)
    GM:SaveCurrentPlayer()
    DemoLog("Given " .. name)
    ShowInOpenInventories()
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
