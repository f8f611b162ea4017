-- The room: eleven hidden objects on the shelf, the table, the floor and the rug, some turned and
-- scaled, the cup standing over the book; the tasks as a list of texts in columns. The drawer of
-- the table opens the close-up. Fireflies dance in the night outside the window. The money box on
-- the table takes the purse the drawer gives: the player picks the purse up in the inventory and
-- clicks the box with it; the filled box stays so in the player's profile.
dofile("assets/Scripts/Fireflies.lua")

Room = Class(HoScene)

Room.background = "assets/Texture/Scenes/Room/room.png"
Room.panelLayout = "texts"
Room.titleKey = "ROOM_TITLE"
Room.objects = {
    { name = "key", picture = "key", x = 150, y = 222, angle = -12, scale = 0.8 },
    { name = "book", picture = "book", x = 640, y = 430, scale = 1.1 },
    { name = "cup", picture = "cup", x = 676, y = 404, z = 11, scale = 0.9 },
    { name = "candle", picture = "candle", x = 380, y = 196, scale = 0.9 },
    { name = "apple", picture = "apple", x = 820, y = 426, scale = 0.7 },
    { name = "feather", picture = "feather", x = 520, y = 596, angle = 28 },
    { name = "coin1", picture = "coin", x = 250, y = 606, scale = 0.6 },
    { name = "coin2", picture = "coin", x = 1180, y = 590, scale = 0.5 },
    { name = "bottle", picture = "bottle", x = 1230, y = 470, angle = -20, scale = 0.9 },
    { name = "ring", picture = "ring", x = 960, y = 300, scale = 0.6 },
    { name = "clock", picture = "clock", x = 260, y = 200, scale = 0.8 },
    { name = "bell", picture = "bell", x = 900, y = 596, angle = 15, scale = 0.7 },
}
Room.tasks = {
    { key = "HO_KEY", objects = { "key" } },
    { key = "HO_BOOK", objects = { "book" } },
    { key = "HO_CUP", objects = { "cup" } },
    { key = "HO_CANDLE", objects = { "candle" } },
    { key = "HO_APPLE", objects = { "apple" } },
    { key = "HO_FEATHER", objects = { "feather" } },
    { key = "HO_COINS", objects = { "coin1", "coin2" } },
    { key = "HO_BOTTLE", objects = { "bottle" } },
    { key = "HO_RING", objects = { "ring" } },
    { key = "HO_CLOCK", objects = { "clock" } },
    { key = "HO_BELL", objects = { "bell" } },
}

local kPuzzles = "Puzzles"
local kMoneyBoxFilled = "filled"
local kMoneyBoxFolder = "assets/Texture/Scenes/Room/"

function Room:IsMoneyBoxFilled()
    local state = self:GameState()
    return state ~= nil and state:HasState("moneybox", kPuzzles)
end

function Room:MoneyBoxLook()
    if self:IsMoneyBoxFilled() then
        return kMoneyBoxFolder .. "moneybox_filled.png", "TIP_MONEYBOX_FILLED"
    end
    return kMoneyBoxFolder .. "moneybox.png", "TIP_MONEYBOX"
end

function Room:SetUp()
    HoScene.SetUp(self)
    local picture, tooltip = self:MoneyBoxLook()
    self.moneyBox = self:Picture("MoneyBox", picture, 470, 410, 10)
    self:SetTooltip(self.moneyBox:GetTooltip(), tooltip)
    -- The drawer of the table: a button to the close-up.
    self:Button("RoomDrawer", SCR_W - 160, 40, "ROOM_DRAWER", "TIP_DRAWER", "OnDrawer"):SetScale(0.6)
    -- Over the window's night and under the hidden objects.
    self.fireflies = Fireflies.Create(self.screen, 1040, 200, 5, 1.4)
end

function Room:UseItem(item, object)
    local state = self:GameState()
    if item ~= "purse" or object:GetName() ~= "MoneyBox" or not state or self:IsMoneyBoxFilled() then
        return false
    end
    state:AddState("moneybox", kMoneyBoxFilled, kPuzzles)
    GM:SaveCurrentPlayer()
    local picture, tooltip = self:MoneyBoxLook()
    self.moneyBox:SetAnimation(CreateAnimationByPathStr(picture))
    self:SetTextKey(self.moneyBox:GetTooltip(), tooltip)
    Sparkles.Burst(self, object)
    if AM then
        AM:PlaySound("chime")
    end
    return true
end

function Room:OnDrawer()
    HoScenes.Open("CloseUp")
end
