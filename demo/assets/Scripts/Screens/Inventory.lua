-- The inventory of the hidden-object scenes ("LInventory"): the bag in the corner. The demo's
-- scenes give the player nothing to carry yet.
LInventory = Class(BaseScreen)

function LInventory:Init(className, screen)
    if screen then
        BaseScreen.Init(self, className, screen)
    end
end

function LInventory:Build()
    self:Backdrop("InventoryBag", "assets/Texture/Scenes/Room/inventory.png", 70, SCR_H - 66, 40, 1, 1)
end
