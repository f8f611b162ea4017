-- The base of the demo's hidden-object scenes. A scene class names its background, its hidden
-- objects (picture, place, angle, scale) and its tasks, and the panel layout it wants; this base
-- makes them, runs the finds (the find glow, the chime, the task struck out), keeps every found
-- object in the current player's game state under the scene's name, so that a later start of
-- the scene leaves it out, and opens the scene-complete screen once everything is found.
-- Scenes are made by the engine's LoadScene, which calls the class with (class name, screen) and
-- then "Init" without arguments once the scene's screen is loaded.
HoScene = Class(BaseScreen)

dofile("assets/Scripts/Scenes/Sparkles.lua")
dofile("assets/Scripts/Scenes/Hints.lua")
dofile("assets/Scripts/Scenes/SceneInventory.lua")

HoScenes = {
    objectsFolder = "assets/Texture/Scenes/Room/Objects/",
    taskPicturesFolder = "assets/Texture/Scenes/Room/Objects/Tasks/",
    glow = "assets/Texture/Scenes/Room/find_glow.png",
    findSeconds = 1.0,
    tasksAtOnce = 12,
    -- Scene name -> true once the player has found everything in it during this run.
    completed = {},
}

local PROPERTY_OPACITY = 3
local PROPERTY_SCALE = 4
local kFoundValue = "found"

-- One information line per step of the play, so that whoever watches the log (a tester, the
-- end-to-end test) can follow the finds; the headless scene tests run without the engine's log.
local function Report(text)
    if LogInfo then
        LogInfo(text)
    end
end

-- Every task of every scene may be active at once: the panel lists the tasks that are active
-- when the scene loads.
function GetDefaultHoTasksNumber()
    return HoScenes.tasksAtOnce
end

-- The item the player carries from the inventory (SceneInventory), "" when none.
function GetCurrentItemName()
    return SceneInventory.carried or ""
end

-- The found object flares in the find glow and fades; answers how long that takes.
function PlayHoTaskFindAnimation(object)
    object:SetIgnoreHitTest(true)
    local effector = object:CreateEffector()
    effector:AddKey(PROPERTY_SCALE, 0, object:GetScale())
    effector:AddKey(PROPERTY_SCALE, HoScenes.findSeconds * 0.5, object:GetScale() * 1.4)
    effector:AddKey(PROPERTY_OPACITY, 0, 1)
    effector:AddKey(PROPERTY_OPACITY, HoScenes.findSeconds * 0.5, 0)
    effector:Play()
    local scene = Screens.Current()
    if scene and scene.Glow then
        scene:Glow(object)
    end
    if AM then
        AM:PlaySound("chime")
    end
    return HoScenes.findSeconds
end

function HoScene:Init(className, screen)
    if screen then
        BaseScreen.Init(self, className, screen)
        return
    end
    self:SetUp()
end

-- What BaseScreen builds at construction: nothing yet, the scene sets up in its "Init".
function HoScene:Build()
    self.sceneName = self.className
    self.found = {}
    self.hintLeft = 0
    self.screen:SetZ(100 * (#Screens.stack + 1))
    table.insert(Screens.stack, self)
end

function HoScene:GameState()
    if GM and GM:IsCurrPlayerExist() then
        return GM:GetCurrPlayerGameState()
    end
    return nil
end

function HoScene:IsFound(name)
    local state = self:GameState()
    return state ~= nil and state:HasState(name, self.sceneName)
end

-- Only the screen on top takes the mouse: the room below a close-up or a dialog is left alone.
function HoScene:MouseCallbacksAllowed()
    return Screens.Current() == self
end

function HoScene:PictureOf(name)
    for _, object in ipairs(self.objects) do
        if object.name == name then
            return object.picture
        end
    end
    return name
end

function HoScene:SetUp()
    HoPanelLayout = self.panelLayout
    -- A scene opened over another (the close-up over its room) hides it until it closes.
    self.under = Screens.stack[#Screens.stack - 1]
    if self.under and self.under.screen then
        self.under.screen:Hide()
    end
    self:Backdrop(self.sceneName .. "Background", self.background, SCR_W / 2, SCR_H / 2, 0, 1, 1)
    local pictures = {}
    local restored = 0
    for _, object in ipairs(self.objects) do
        pictures[object.name] = HoScenes.objectsFolder .. object.picture .. ".png"
        if self:IsFound(object.name) then
            restored = restored + 1
        else
            self.screen:CreateObject(object.name, CreateAnimationByPathStr(pictures[object.name]), object.x, object.y,
                object.z or 10, object.angle or 0, object.scale or 1, object.scale or 1)
        end
    end
    for _, t in ipairs(self.tasks) do
        local task
        if self.panelLayout == "pictures" then
            -- The task pictures are the objects' own, shrunk to fit the bar.
            task = CreateHoTaskObject(t.key, HoScenes.taskPicturesFolder .. self:PictureOf(t.objects[1]) .. ".png")
        else
            task = CreateHoTaskObject(Texts.language .. "_" .. t.key)
        end
        for _, name in ipairs(t.objects) do
            if not self:IsFound(name) then
                task:AddHoTaskObject(name)
            end
        end
        task:SetHoTaskMaxObjectsNumber(#t.objects)
        self.screen:AddHoTask(task)
    end
    -- A scene found completely before comes back finished: its objects gone, its tasks struck out.
    Report("Restored " .. restored .. " of " .. #self.objects .. " found objects in " .. self.sceneName)
    self.hint = self:Picture("Hint", "assets/Texture/Scenes/Room/hint.png", SCR_W - 70, SCR_H - 66, 40)
    self:SetTooltip(self.hint:GetTooltip(), "TIP_HINT")
    self:Text(Fonts.text, self.titleKey, SCR_W / 2, 28, 30, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFE8B0")
    self:Button("SceneBack", 130, 40, "BACK", nil, "OnBack"):SetScale(0.6)
end

function HoScene:OnLoaded(name)
    Report("Opened " .. self.sceneName)
    self.screen:SetOpacity(0)
    self.screen:ScreenShow()
end

-- A click on a hidden object's opaque pixels finds it; the hint lamp finds one for the player.
function HoScene:OnObjectMouseDown(object)
    local name = object:GetName()
    if name == "Hint" then
        self:UseHint()
        return
    end
    if self.screen:IsHoTaskObject(name) and not self.found[name] then
        self.found[name] = true
        self.screen:OnHoTaskObjectFound(object)
    end
end

function HoScene:UseHint()
    if self.hintLeft > 0 or not self.screen:HasHoTaskObjects() then
        return
    end
    self.hintLeft = 5
    self.hint:SetAnimation(CreateAnimationByPathStr("assets/Texture/Scenes/Room/hint_charging.png"))
    Hints.Show(self, self.hint:GetX(), self.hint:GetY())
end

function HoScene:OnHoTaskObjectFound(object)
    Report("Found " .. object:GetName() .. " in " .. self.sceneName)
    local state = self:GameState()
    if state and not state:HasState(object:GetName(), self.sceneName) then
        state:AddState(object:GetName(), kFoundValue, self.sceneName)
        -- Every find is kept at once: a crash or a closed window loses none of them.
        GM:SaveCurrentPlayer()
    end
end

-- The find glow over the object, above it, flaring and fading with it.
function HoScene:Glow(object)
    local name = "FindGlow_" .. object:GetName()
    local glow = self:Backdrop(name, HoScenes.glow, object:GetX(), object:GetY(), 30, 1, 1)
    local effector = glow:CreateEffector()
    effector:AddKey(PROPERTY_SCALE, 0, 0.4)
    effector:AddKey(PROPERTY_SCALE, HoScenes.findSeconds * 0.5, 1.2)
    effector:AddKey(PROPERTY_OPACITY, 0, 1)
    effector:AddKey(PROPERTY_OPACITY, HoScenes.findSeconds * 0.5, 0)
    effector:Play()
    Sparkles.Burst(self, object)
end

function HoScene:OnHoTaskObjectFindAnimationFinished(object)
    Report("Faded " .. object:GetName() .. " in " .. self.sceneName)
    object:Hide()
    self.screen:DeleteObject("FindGlow_" .. object:GetName())
end

function HoScene:OnLastHoTaskObjectFound(name)
end

function HoScene:OnAllHoTaskObjectsFound()
    Report("Completed " .. self.sceneName)
    HoScenes.completed[self.sceneName] = true
    if GM and GM:IsCurrPlayerExist() then
        GM:SaveCurrentPlayer()
    end
    -- The banner comes once the panel has struck the last task out: the screens below the
    -- current one hold still, and the last name would stay half faded under the banner.
    self.completeIn = LPanel.strikeOutSeconds
end

function HoScene:ShowComplete()
    local complete = Screens.Open("SceneComplete")
    complete:SetScene(self)
end

-- A scene with a puzzle answers true from UseItem when the item fits the object; an item that
-- fits nothing goes back into the bar.
function HoScene:OnItemApply(item, object)
    if self:UseItem(item, object) then
        DemoLog("Applied " .. item .. " to " .. object:GetName())
        SceneInventory.UseCarried()
    else
        DemoLog(item .. " does not fit " .. object:GetName())
        SceneInventory.PutBack()
    end
end

function HoScene:UseItem(item, object)
    return false
end

-- The right button puts a carried item back.
function HoScene:OnRightMouseDown(object)
    SceneInventory.PutBack()
end

function HoScene:OnUpdate(dt)
    if self.completeIn then
        self.completeIn = self.completeIn - dt
        if self.completeIn <= 0 then
            self.completeIn = nil
            self:ShowComplete()
        end
    end
    Sparkles.Update(self, dt)
    Hints.Update(self, dt)
    if self.hintLeft > 0 then
        self.hintLeft = self.hintLeft - dt
        if self.hintLeft <= 0 then
            self.hint:SetAnimation(CreateAnimationByPathStr("assets/Texture/Scenes/Room/hint.png"))
        end
    end
    if Screens.Current() == self and ENGINE and Screens.TakeKey(27) then
        self:Close()
    end
end

-- Covered by another screen, the scene stands still: its sparkles and the hint's flight go.
function HoScene:OnLostFocus()
    Sparkles.Clear(self)
    self.hintFlight = nil
end

function HoScene:OnBack()
    self:Close()
end

-- Leaving a scene saves the current player (the scene's own save as it leaves).
function HoScene:Close()
    Report("Closed " .. self.sceneName)
    SceneInventory.PutBack()
    Texts.RemoveListener(self)
    Screens.Forget(self)
    if self.under and self.under.screen then
        self.under.screen:Show()
    end
    self.screen:DestroySelf()
end

-- Opens a scene of the demo: the scene class and its script have the same name.
function HoScenes.Open(name)
    LoadScene(name, "assets/Scripts/Scenes/" .. name .. ".lua")
end
