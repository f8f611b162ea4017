-- The inventory of every scene ("LInventory", made by LoadScene before the panel): a bag in the
-- top right corner and, beside it, a small picture of each thing found. A game whose player
-- carries an item to use it answers its name from GetCurrentItemName (the demo does).

LInventory = ScreenClass()

local kBagX = SCR_W - 70
local kY = 62
local kStep = 76

-- After the inventory was made, before the room's own script runs: the bag. Its depth puts it
-- above the room's things.
function LInventory:Init()
    self.screen:SetZ(40)
    self:Picture("Bag", "assets/Texture/bag.png", kBagX, kY, 0)
    self.count = 0
end

-- A found thing goes into the bag: the room adds each one found before at its start, and each
-- new one after its find animation.
function LInventory:Add(name)
    self.count = self.count + 1
    local item = self:Picture("Item" .. name, "assets/Texture/" .. name .. ".png", kBagX - self.count * kStep, kY, 1)
    item:SetScale(0.6)
end
