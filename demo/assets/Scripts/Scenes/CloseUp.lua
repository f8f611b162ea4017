-- The close-up: the open drawer of the room's table, with five small things in it; the tasks as a
-- row of pictures with a counter beside the two coins. Everything found, the drawer gives the
-- player its coin purse, which the room's inventory then shows.
CloseUp = Class(HoScene)

CloseUp.background = "assets/Texture/Scenes/Room/closeup.png"
CloseUp.panelLayout = "pictures"
CloseUp.titleKey = "CLOSEUP_TITLE"
CloseUp.objects = {
    { name = "key", picture = "key", x = 420, y = 260, angle = 30 },
    { name = "ring", picture = "ring", x = 900, y = 220, scale = 1.2 },
    { name = "coin1", picture = "coin", x = 600, y = 430, scale = 0.9 },
    { name = "coin2", picture = "coin", x = 640, y = 450, z = 11, scale = 0.9 },
    { name = "feather", picture = "feather", x = 1000, y = 470, angle = -35, scale = 1.3 },
    { name = "candle", picture = "candle", x = 300, y = 470, angle = 80, scale = 0.9 },
}
CloseUp.tasks = {
    { key = "HO_KEY", objects = { "key" } },
    { key = "HO_RING", objects = { "ring" } },
    { key = "HO_COINS", objects = { "coin1", "coin2" } },
    { key = "HO_FEATHER", objects = { "feather" } },
    { key = "HO_CANDLE", objects = { "candle" } },
}

function CloseUp:OnAllHoTaskObjectsFound()
    SceneInventory.Give("purse")
    HoScene.OnAllHoTaskObjectsFound(self)
end
