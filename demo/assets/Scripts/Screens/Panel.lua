-- The task panel of the hidden-object scenes ("LPanel"): a bar along the bottom of the screen,
-- the tasks in columns of text for the room and as a row of pictures for the close-up (the
-- scene says which in HoPanelLayout before the list is filled). Found tasks are struck out by
-- fading them.
LPanel = Class(BaseScreen)

local PROPERTY_OPACITY = 3
local kStruckOutOpacity = 0.35
-- How long a found task takes to fade to its struck-out look.
LPanel.strikeOutSeconds = 0.6
-- The centre of the bar. The task texts and pictures hang on the bar, so the places the panel
-- answers below are measured from this point, not from the screen's corner.
local function BarX() return SCR_W / 2 end
local function BarY() return SCR_H - 64 end

function LPanel:Init(className, screen)
    if screen then
        BaseScreen.Init(self, className, screen)
        return
    end
    self.screen:SetHoTaskListFontName(Fonts.text)
    self.screen:SetHoTaskListVisible(true)
end

function LPanel:Build()
    self.bar = nil
end

function LPanel:IsPictures()
    return HoPanelLayout == "pictures"
end

function LPanel:CanFillHoTaskList()
    local picture = self:IsPictures() and "panel_pictures" or "panel_text"
    self.bar = self:Backdrop("PanelBar", "assets/Texture/Scenes/Room/" .. picture .. ".png", BarX(), BarY(), 1, 1, 1)
    return true
end

function LPanel:GetHoType() return self:IsPictures() and 1 or 0 end
function LPanel:GetDefaultHoTaskListTextFontScale() return 0.8 end
function LPanel:GetHoTaskListTextActionColor() return "FFFFD98A" end
function LPanel:GetHoTaskListTextOrdinaryColor() return "FFFFF2DC" end
function LPanel:GetHoTaskListImageActionColor() return "FFFFE0A0" end
function LPanel:GetHoTaskListImageOrdinaryColor() return "FFFFFFFF" end
function LPanel:GetHoTaskListImageActionBlendMode() return 2 end
function LPanel:GetHoTaskListImageOrdinaryBlendMode() return 2 end
function LPanel:GetHoTaskListTextStartX(n) return 270 - BarX() end
function LPanel:GetHoTaskListTextStartY(n) return SCR_H - 96 - BarY() end
function LPanel:GetHoTaskListTextStartXMin(n) return 240 - BarX() end
function LPanel:GetHoTaskListTextDefaultCols() return 4 end
function LPanel:GetHoTaskListTextCaptionsDY() return 30 end
function LPanel:GetHoTaskListTextWidth() return 1100 end
function LPanel:GetHoTaskListTextMinColumnsDX() return 30 end
function LPanel:GetHoTaskListTextWidthMax() return 1160 end
function LPanel:GetHoTaskListTextFontScaleStep() return 0.05 end
function LPanel:GetHoTaskListImageCenterX() return SCR_W / 2 - 40 - BarX() end
function LPanel:GetHoTaskListImageCenterY() return SCR_H - 60 - BarY() end
function LPanel:GetHoTaskListImageWidthMax() return 1000 end
function LPanel:GetHoTaskListMultipleImagesTextToNextDX() return 16 end
function LPanel:GetHoTaskListBgObject() return self.bar end

local function FadeOut(object, now)
    if now then
        object:SetOpacity(kStruckOutOpacity)
        return
    end
    local effector = object:CreateEffector()
    effector:AddKey(PROPERTY_OPACITY, 0, 1)
    effector:AddKey(PROPERTY_OPACITY, LPanel.strikeOutSeconds, kStruckOutOpacity)
    effector:Play()
end

function LPanel:StrikeOutHoTaskTextRepresentation(text, now)
    FadeOut(text, now)
end

function LPanel:StrikeOutHoTaskImageRepresentation(image, counter, now)
    FadeOut(image, now)
    if counter then
        FadeOut(counter, now)
    end
end
