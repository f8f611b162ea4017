-- The room: four things to find, one task each. LoadScene("Room", <this file>) makes the scene's
-- inventory and panel, runs this file, calls Room("Room", screen) for the scene's object and
-- then its Init, fills the panel's list and calls OnLoaded. Each find is saved at once; once all
-- are found the room says so, starts anew for the next visit and goes back to the menu.

Room = ScreenClass()

Room.things = {
    { name = "apple", x = 330, y = 462, task = "HO_APPLE" },
    { name = "cup", x = 610, y = 450, task = "HO_CUP" },
    { name = "key", x = 1000, y = 272, task = "HO_KEY" },
    { name = "star", x = 1140, y = 600, task = "HO_STAR" },
}

-- How long "All found!" stays before the room goes back to the menu.
local kLeaveSeconds = 2.5

-- After the scene's object was made: the room, the things not found yet, the tasks (a found
-- thing's task keeps no object, so the panel strikes it out at once) and the way back.
function Room:Init()
    local inventory = self.screen:GetInventory():GetScriptedObject()
    self:Picture("RoomPicture", "assets/Texture/room.png", SCR_W / 2, SCR_H / 2, 0)
    local found = 0
    for _, thing in ipairs(self.things) do
        local task = CreateHoTaskObject(thing.task)
        task:SetHoTaskMaxObjectsNumber(1)
        if Progress.IsFound(thing.name) then
            found = found + 1
            inventory:Add(thing.name)
        else
            self.screen:CreateObject(thing.name, CreateAnimationByPathStr("assets/Texture/" .. thing.name .. ".png"),
                thing.x, thing.y, 10, 0, 1, 1)
            task:AddHoTaskObject(thing.name)
        end
        self.screen:AddHoTask(task)
    end
    self:Button("Menu", "ROOM_MENU", 150, 50, "Leave")
    LogInfo("The room is open, " .. found .. " of " .. #self.things .. " found")
end

-- The scene is loaded, its panel filled, and it is the current screen. A room whose last find
-- was saved but whose end never came (the game was closed during the last find animation) is
-- done at once.
function Room:OnLoaded(name)
    if not self.screen:HasHoTaskObjects() then
        self:OnAllHoTaskObjectsFound()
    end
end

-- A click on a thing's visible pixels finds it; the engine ignores a second click on it.
function Room:OnObjectMouseDown(object)
    if self.screen:IsHoTaskObject(object:GetName()) then
        self.screen:OnHoTaskObjectFound(object)
    end
end

-- A thing of an active task was found (before its find animation): kept at once.
function Room:OnHoTaskObjectFound(object)
    Progress.SetFound(object:GetName())
    LogInfo("Found " .. object:GetName())
end

-- The last thing to find was clicked; its find animation still plays.
function Room:OnLastHoTaskObjectFound(name)
end

-- A find animation has finished (the panel has struck the task out just before): the thing goes
-- from the room into the bag. object is nil when the scene removed it meanwhile.
function Room:OnHoTaskObjectFindAnimationFinished(object)
    if object == nil then
        return
    end
    local name = object:GetName()
    self.screen:DeleteObject(name)
    self.screen:GetInventory():GetScriptedObject():Add(name)
    LogInfo("The " .. name .. " is in the bag")
end

-- Every task is done: the message, the room starts anew next time, and soon the menu.
function Room:OnAllHoTaskObjectsFound()
    self:Text("assets/Fonts/Title.fnt", GetString("ROOM_ALL_FOUND"), SCR_W / 2, 330, 60, "FFFFE8B0")
    Progress.Clear()
    self.leaveIn = kLeaveSeconds
    LogInfo("All found")
end

-- A click on an object while the player holds an inventory item (GetCurrentItemName), which
-- never happens in this game.
function Room:OnItemApply(item, object)
end

-- Every frame: the time "All found!" has left.
function Room:OnUpdate(dt)
    if self.leaveIn then
        self.leaveIn = self.leaveIn - dt
        if self.leaveIn <= 0 then
            self.leaveIn = nil
            self:Leave()
        end
    end
end

-- Back to the menu: the scene goes with its objects, buttons, panel (its texts hang on its bar)
-- and inventory. The menu becomes the current screen again; leaving also saves the player.
function Room:Leave()
    LogInfo("Back to the menu")
    self.screen:DestroySelf()
end
