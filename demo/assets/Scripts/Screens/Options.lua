-- Options on a panel over the menu: the language switch, four volume sliders and three check
-- boxes (full screen, the game's own cursor, the picture's shape kept in full screen). Every change applies at once and is kept in the current
-- player's profile.
Options = Class(BaseScreen)

local kRowLeft = SCR_W / 2 - 300
local kSliderLeft = SCR_W / 2 - 30
local kSliderWidth = 320
local kSliderHeight = 28
local kCheckSide = 36

-- Each volume: its caption, the game manager's getter and setter, and the sound that lets the
-- player hear the new level (the music plays anyway).
local kVolumes = {
    { key = "OPTIONS_MUSIC_VOLUME", get = "GetMusicVolume", set = "SetMusicVolume" },
    { key = "OPTIONS_SOUND_VOLUME", get = "GetSoundVolume", set = "SetSoundVolume", sample = "click" },
    { key = "OPTIONS_VOICE_VOLUME", get = "GetVoiceSoundVolume", set = "SetVoiceSoundVolume", sample = "chime" },
    { key = "OPTIONS_AMBIENT_VOLUME", get = "GetAmbientSoundVolume", set = "SetAmbientSoundVolume" },
}

function Options:Build()
    local cx = SCR_W / 2
    self:Veil()
    self:Backdrop("OptionsPanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1, 1.55)
    self:Text(Fonts.title, "OPTIONS_TITLE", cx, 110, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Button("OptionsLanguage", cx, 195, "OPTIONS_LANGUAGE", "TIP_LANGUAGE", "OnLanguage")
    self.volumes = {} -- slider -> volume
    for i, volume in ipairs(kVolumes) do
        self:VolumeSlider(volume, 275 + (i - 1) * 55)
    end
    self.fullscreen = self:CheckBox(505, "OPTIONS_FULLSCREEN", ENGINE:IsFullscreen(), "OnFullScreen")
    self.cursor = self:CheckBox(555, "OPTIONS_CUSTOM_CURSOR", GM:IsShowCustomCursor(), "OnCustomCursor")
    self:CheckBox(605, "OPTIONS_KEEP_SHAPE", GM:IsCorrectAspectRatio(), "OnKeepShape")
    self:Button("OptionsBack", cx, 670, "BACK", nil, "OnBack")
end

-- A caption on the left and a slider on the right of the row centred at y; the slider sends its
-- action all the while it is dragged, so that the volume follows the thumb.
function Options:VolumeSlider(volume, y)
    self:Text(Fonts.text, volume.key, kRowLeft, y, 10, ALIGN_LEFT + ALIGN_MIDDLE, "FFF0E8FF")
    local slider = CreateSlider()
    slider:AttachTo(self.screen)
    slider:SetZ(20)
    slider:SetRect(kSliderLeft, y - kSliderHeight / 2, kSliderWidth, kSliderHeight)
    slider:SetThumbSize(kSliderHeight)
    slider:SetBackgroundAnimation(CreateAnimationByPathStr("assets/Texture/Menu/slider_track.png"))
    slider:SetFillAnimation(CreateAnimationByPathStr("assets/Texture/Menu/slider_fill.png"))
    slider:SetThumbAnimation(CreateAnimationByPathStr("assets/Texture/Menu/slider_thumb.png"))
    slider:SetContinuous(true)
    slider:SetValue(GM[volume.get](GM))
    slider:AddAction("OnVolume", self)
    self.volumes[slider] = volume
    return slider
end

-- A check box with its caption to the right; a click on the caption switches it too.
function Options:CheckBox(y, key, checked, action)
    local x = kRowLeft + kCheckSide / 2
    local box = CreateCheckBox()
    box:AttachTo(self.screen)
    box:SetZ(20)
    box:SetXY(x, y)
    box:SetRect(x - kCheckSide / 2, y - kCheckSide / 2, 560, kCheckSide)
    box:SetOnAnimation(CreateAnimationByPathStr("assets/Texture/Menu/check_on.png"))
    box:SetOffAnimation(CreateAnimationByPathStr("assets/Texture/Menu/check_off.png"))
    box:SetChecked(checked)
    box:SetActionSound("click")
    box:AddAction(action, self)
    self:Text(Fonts.text, key, x + 34, y, 10, ALIGN_LEFT + ALIGN_MIDDLE, "FFF0E8FF")
    return box
end

function Options:OnLanguage()
    Texts.NextLanguage()
end

function Options:OnVolume(slider)
    local volume = self.volumes[slider]
    if not volume then
        return
    end
    GM[volume.set](GM, slider:GetValue())
    DemoLog(string.format("Volume %s %.2f", volume.key, slider:GetValue()))
    if volume.sample and not slider:IsDragging() then
        AM:PlaySound(volume.sample)
    end
end

-- The engine may refuse windowed mode (a screen no larger than the window): the box then shows
-- what the window does, not what was clicked.
function Options:OnFullScreen(box)
    GM:SetFullscreen(box:IsChecked())
    GM:SaveCurrentPlayer()
    self:ShowFullscreen()
    DemoLog("Full screen " .. (ENGINE:IsFullscreen() and "on" or "off"))
end

function Options:ShowFullscreen()
    self.fullscreen:SetChecked(ENGINE:IsFullscreen())
end

function Options:OnCustomCursor(box)
    GM:SetShowCustomCursor(box:IsChecked())
    GM:SaveCurrentPlayer()
    DemoLog("Custom cursor " .. (box:IsChecked() and "on" or "off"))
end

-- On a display of another shape than the game's, full screen stretches the picture unless its
-- shape is kept: then it is scaled to fit between bands of the background pattern.
function Options:OnKeepShape(box)
    GM:SetCorrectAspectRatio(box:IsChecked())
    GM:SaveCurrentPlayer()
    DemoLog("Picture shape kept " .. (box:IsChecked() and "on" or "off"))
end

-- The volumes change many times a drag: they are written once, when the dialog closes.
function Options:Close()
    GM:SaveCurrentPlayer()
    BaseScreen.Close(self)
end

function Options:OnBack()
    self:Close()
end

function Options:OnUpdate(dt)
    if Screens.Current() == self and Screens.TakeKey(27) then
        self:Close()
    end
end
