-- The loading screen between the intro and the main menu: the pictures of the menu, its title, the
-- credits and the room are loaded a few a frame and kept in the texture cache, so that the menu
-- and the room later open at once, while the engine's progress bar fills. The bar follows what is
-- loaded at a steady pace (about half a second when the loading is quicker); when it is full the
-- music starts and the menu comes.
Loading = Class(BaseScreen)

local kPicturesPerFrame = 3
-- The share of the bar the shown value may gain a second.
local kFillPerSecond = 2.5
local kBarWidth = 640
local kBarHeight = 44
-- The window of the bar's frame, where the fill shows.
local kBarInset = 8
local kBarY = 420

local kPictures = {
    "assets/Texture/Menu/button_default.png",
    "assets/Texture/Menu/button_over.png",
    "assets/Texture/Menu/button_down.png",
    "assets/Texture/Menu/panel.png",
    "assets/Texture/Menu/veil.png",
    "assets/Texture/Menu/slider_track.png",
    "assets/Texture/Menu/slider_fill.png",
    "assets/Texture/Menu/slider_thumb.png",
    "assets/Texture/Menu/check_on.png",
    "assets/Texture/Menu/check_off.png",
    "assets/Texture/Menu/edit_frame.png",
    "assets/Texture/Menu/list_frame.png",
    "assets/Texture/Menu/list_select.png",
    "assets/Texture/Title/glow.png",
    "assets/Texture/Title/lantern.png",
    "assets/Texture/Title/star.png",
    "assets/Texture/Credits/company_logo.png",
    "assets/Texture/Credits/game_logo.png",
    "assets/Texture/Scenes/Room/room.png",
    "assets/Texture/Scenes/Room/closeup.png",
    "assets/Texture/Scenes/Room/find_glow.png",
    "assets/Texture/Scenes/Room/hint.png",
    "assets/Texture/Scenes/Room/hint_charging.png",
    "assets/Texture/Scenes/Room/inventory.png",
    "assets/Texture/Scenes/Room/panel_text.png",
    "assets/Texture/Scenes/Room/panel_pictures.png",
    "assets/Texture/Scenes/Room/complete.png",
}
local kRoomObjects = { "key", "book", "cup", "candle", "apple", "feather", "coin", "bottle", "ring", "clock", "bell" }

-- What the screen loads, in order: only the pictures that the game has (scenes change).
local function PicturesToLoad()
    local pictures = {}
    local function Add(path)
        if IsFileExists(path) then
            table.insert(pictures, path)
        end
    end
    for _, path in ipairs(kPictures) do
        Add(path)
    end
    for _, name in ipairs(kRoomObjects) do
        Add("assets/Texture/Scenes/Room/Objects/" .. name .. ".png")
    end
    return pictures
end

function Loading:Build()
    local cx = SCR_W / 2
    self.pictures = PicturesToLoad()
    self.loaded = 0
    self.shown = 0
    self.elapsed = 0
    self.finished = false
    self:Backdrop("LoadingPanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1.2, 0.8)
    self:Text(Fonts.title, "LOADING_TITLE", cx, kBarY - 80, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Text(Fonts.text, "LOADING_TEXT", cx, kBarY + 62, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFF0E8FF"):SetScale(0.8)
    self.bar = CreateProgressBar(true)
    self.bar:AttachTo(self.screen)
    self.bar:SetZ(20)
    self.bar:SetRect(cx - kBarWidth / 2, kBarY - kBarHeight / 2, kBarWidth, kBarHeight)
    self.bar:SetHorizontalMargin(kBarInset)
    self.bar:SetVerticalMargin(kBarInset)
    self.bar:SetProgressAnimation(CreateAnimationByPathStr("assets/Texture/Menu/progress_fill.png"))
    self.bar:SetBackgroundAnimation(CreateAnimationByPathStr("assets/Texture/Menu/progress_frame.png"))
    -- The script paces the bar itself: what it shows is never more than what is loaded.
    self.bar:SetProgressSpeed(0)
    self.bar:SetCurrentProgress(0)
end

-- The share of the pictures loaded so far.
function Loading:Progress()
    if #self.pictures == 0 then
        return 1
    end
    return self.loaded / #self.pictures
end

function Loading:LoadSome()
    for _ = 1, kPicturesPerFrame do
        if self.loaded >= #self.pictures then
            return
        end
        self.loaded = self.loaded + 1
        PreCacheTexture(self.pictures[self.loaded])
    end
end

function Loading:OnUpdate(dt)
    if self.finished then
        return
    end
    self.elapsed = self.elapsed + dt
    self:LoadSome()
    self.shown = math.min(self:Progress(), self.shown + dt * kFillPerSecond)
    self.bar:SetProgress(self.shown)
    -- A question over the screen (the window's close button) holds the menu back until it is
    -- answered.
    if self.shown >= 1 and Screens.Current() == self then
        self:Finish()
    end
end

function Loading:Finish()
    self.finished = true
    LogInfo(string.format("Loaded %d pictures in %d ms", #self.pictures, math.floor(self.elapsed * 1000 + 0.5)))
    self:Close()
    Music.Start()
    Screens.Open("MainMenu")
    Messages.ShowPending()
end
