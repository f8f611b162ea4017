-- The task panel of every scene ("LPanel", made by LoadScene before the scene's own script):
-- a dark bar along the bottom with the tasks as a line of texts, each struck out once found.
-- The engine asks the questions below while it fills the list, after the scene's Init.

LPanel = ScreenClass()

local kBarY = SCR_H - 55
-- The list's texts hang on the bar (GetHoTaskListBgObject), so their places are measured from the
-- bar's centre, and they go with the scene when it is destroyed.
local kListWidth = 1000
local kColumns = 4

-- After the panel was made: the font of the task texts, the list shown, and the bar. The
-- panel is a child of the scene; its depth puts the bar and the texts above the room's things.
function LPanel:Init()
    self.screen:SetZ(40)
    self.screen:SetHoTaskListFontName("assets/Fonts/Text.fnt")
    self.screen:SetHoTaskListVisible(true)
    -- The bar takes the clicks on it, so that a click on the panel finds nothing in the room.
    self.bar = self.screen:CreateObject("Bar", CreateAnimationByPathStr("assets/Texture/panel.png"), SCR_W / 2,
        kBarY, 0, 0, 1, 1)
end

-- Whether to make the list now: yes, once, when the scene has made its tasks.
function LPanel:CanFillHoTaskList() return true end
-- 0: the tasks as texts (1: as pictures).
function LPanel:GetHoType() return 0 end
-- The object the texts are attached to: the bar. Without one (nil) they would belong to no
-- screen and stay on the display after the scene.
function LPanel:GetHoTaskListBgObject() return self.bar end
function LPanel:GetDefaultHoTaskListTextFontScale() return 1 end
-- The colours of a task the player works on (SetHoTaskObjectActionState) and of the others.
function LPanel:GetHoTaskListTextActionColor() return "FFFFD080" end
function LPanel:GetHoTaskListTextOrdinaryColor() return "FFFFF0D8" end
-- The list with n tasks: x is the centre line of the first column, from the bar's centre; the
-- columns share the width, so each next centre lies a width / columns further right.
function LPanel:GetHoTaskListTextStartX(n) return -kListWidth / 2 + kListWidth / kColumns / 2 end
function LPanel:GetHoTaskListTextStartY(n) return 0 end
-- Where the list may start when it is too wide for the width, and how much wider it may be then.
function LPanel:GetHoTaskListTextStartXMin(n) return -kListWidth / 2 end
function LPanel:GetHoTaskListTextWidthMax() return kListWidth + 100 end
function LPanel:GetHoTaskListTextDefaultCols() return kColumns end
function LPanel:GetHoTaskListTextCaptionsDY() return 32 end
function LPanel:GetHoTaskListTextWidth() return kListWidth end
function LPanel:GetHoTaskListTextMinColumnsDX() return 20 end
-- How much the texts shrink at a time while the list is still too wide (0: never).
function LPanel:GetHoTaskListTextFontScaleStep() return 0.05 end
-- The questions of a picture list (GetHoType 1), which this panel never is.
function LPanel:GetHoTaskListImageCenterX() return 0 end
function LPanel:GetHoTaskListImageCenterY() return 0 end
function LPanel:GetHoTaskListMultipleImagesTextToNextDX() return 0 end
function LPanel:GetHoTaskListImageWidthMax() return 0 end
function LPanel:GetHoTaskListImageActionColor() return "FFFFFFFF" end
function LPanel:GetHoTaskListImageOrdinaryColor() return "FFFFFFFF" end
function LPanel:GetHoTaskListImageActionBlendMode() return 2 end
function LPanel:GetHoTaskListImageOrdinaryBlendMode() return 2 end

-- A task is done: a line through its text. atFill is true for a task found before the list was
-- made (the game was restarted): struck out at once. It is false when the last thing of the task
-- has just been found, after its find animation: the line is drawn across.
function LPanel:StrikeOutHoTaskTextRepresentation(text, atFill)
    text:SetColor("FFA89880")
    local width = (text:GetWidth() + 16) / 64 -- the line's picture is 64 wide
    local line = self.screen:CreateObject("Strike" .. text:GetName(),
        CreateAnimationByPathStr("assets/Texture/strike.png"), 0, 0, 1, 0, width, 1)
    line:SetAcceptUserInput(false)
    line:AttachTo(text)
    line:SetXY(0, 0)
    line:GetAnimation():SetColor("FFA89880")
    if not atFill then
        local effector = line:CreateEffector()
        effector:AddKey(5, 0, 0) -- 5: the horizontal scale
        effector:AddKey(5, 0.3, width)
        effector:Play()
    end
    LogInfo("Struck out " .. text:GetName() .. (atFill and " at once" or " after the find"))
end

-- The same for a task shown as a picture (GetHoType 1), which this panel never shows.
function LPanel:StrikeOutHoTaskImageRepresentation(image, counter, atFill)
end
