-- The inventory of the hidden-object scenes ("LInventory"): the bag in the corner and, beside it,
-- the items the player holds. An item given while the scene is open (the drawer's purse, while
-- the room waits under the close-up) appears at once.
dofile("assets/Scripts/Scenes/SceneInventory.lua")

LInventory = Class(BaseScreen)

local kFirstItemX = 170
local kItemStep = 90

function LInventory:Init(className, screen)
    if screen then
        BaseScreen.Init(self, className, screen)
        return
    end
    SceneInventory.Opened(self)
end

function LInventory:Build()
    self.shown = {}
    self:Backdrop("InventoryBag", "assets/Texture/Scenes/Room/inventory.png", 70, SCR_H - 66, 40, 1, 1)
end

function LInventory:ShowItems()
    for i, item in ipairs(SceneInventory.Held()) do
        if not self.shown[item.name] then
            self.shown[item.name] = true
            local object = self:Picture("Item_" .. item.name, item.picture, kFirstItemX + (i - 1) * kItemStep, SCR_H - 66, 40)
            self:SetTooltip(object:GetTooltip(), item.tooltip)
        end
    end
end

function LInventory:OnDestroy(className)
    SceneInventory.Closed(self)
    BaseScreen.OnDestroy(self, className)
end
