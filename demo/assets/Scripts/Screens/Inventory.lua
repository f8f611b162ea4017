-- The inventory of the hidden-object scenes ("LInventory"): the bag in the corner and, beside it,
-- the items the player holds. An item given while the scene is open (the drawer's purse, while
-- the room waits under the close-up) appears at once. The item the player carries follows the
-- mouse, below and right of the pointer, and lets the clicks through to the scene.
dofile("assets/Scripts/Scenes/SceneInventory.lua")

LInventory = Class(BaseScreen)

local kFirstItemX = 170
local kItemStep = 90
local kItemY = SCR_H - 66
local kCarriedOffset = 28
local kItemPrefix = "Item_"

function LInventory:Init(className, screen)
    if screen then
        BaseScreen.Init(self, className, screen)
        return
    end
    SceneInventory.Opened(self)
end

function LInventory:Build()
    self.shown = {} -- item name -> its picture in the bar
    self:Backdrop("InventoryBag", "assets/Texture/Scenes/Room/inventory.png", 70, kItemY, 40, 1, 1)
end

function LInventory:ShowItems()
    local held = SceneInventory.Held()
    local places = {}
    for i, item in ipairs(held) do
        places[item.name] = i
    end
    for name in pairs(self.shown) do
        if not places[name] then
            self.screen:DeleteObject(kItemPrefix .. name)
            self.shown[name] = nil
        end
    end
    for i, item in ipairs(held) do
        local object = self.shown[item.name]
        if not object then
            object = self:Picture(kItemPrefix .. item.name, item.picture, kFirstItemX + (i - 1) * kItemStep, kItemY, 40)
            self:SetTooltip(object:GetTooltip(), item.tooltip)
            self.shown[item.name] = object
        end
        local carried = SceneInventory.carried == item.name
        object:SetIgnoreHitTest(carried)
        if not carried then
            object:SetXY(kFirstItemX + (i - 1) * kItemStep, kItemY)
        end
    end
end

function LInventory:OnObjectMouseDown(object)
    local name = object:GetName()
    if string.sub(name, 1, #kItemPrefix) == kItemPrefix then
        SceneInventory.PickUp(string.sub(name, #kItemPrefix + 1))
    end
end

function LInventory:OnUpdate(dt)
    local object = SceneInventory.carried and self.shown[SceneInventory.carried]
    if object and ENGINE then
        local mouse = ENGINE:GetMousePosition()
        object:SetXY(mouse.x + kCarriedOffset, mouse.y + kCarriedOffset)
    end
end

function LInventory:OnDestroy(className)
    SceneInventory.Closed(self)
    BaseScreen.OnDestroy(self, className)
end
