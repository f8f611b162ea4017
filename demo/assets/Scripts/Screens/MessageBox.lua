-- The game's own message box: what the engine and the scripts show through "DisplayMessage",
-- a title and a text on a panel with one button; or, asked through Ask, a question with a Yes
-- and a No button. Enter answers OK or Yes, Esc answers No.
--
-- The buttons' centres on the virtual screen (1366 x 768), which the end-to-end tests click:
--   OK  (683, 520)
--   Yes (513, 520)
--   No  (853, 520)
-- Each button is 320 x 72 around its centre; keep these places when the box changes.
MessageBox = Class(BaseScreen)

local kButtonY = 520
local kOkX = SCR_W / 2
local kYesX = SCR_W / 2 - 170
local kNoX = SCR_W / 2 + 170

-- The box is as high as its text needs: its bottom stays below the buttons, and it reaches up
-- over the text's lines and the title. The longest text fills the whole panel picture.
local kPanelHeight = 420
local kBodyWidth = 620
local kBodyMaxHeight = 200
local kBoxBottom = kButtonY + 36 + 38 -- the buttons' lower edge, then room below them
local kBodyToButtons = 24             -- from the text's last line to the buttons' upper edge
local kTitleAboveBody = 45            -- from the title's middle to the text's first line
local kTitleBelowTop = 41             -- from the box's top to the title's middle

function MessageBox:Build()
    local cx = SCR_W / 2
    self.screen:SetLayer(10)
    self:Veil()
    self.panel = self:Backdrop("MessagePanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1, 1)
    self.title = self:Text(Fonts.text, nil, cx, 215, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self.body = self:Text(Fonts.text, nil, cx - kBodyWidth / 2, 260, 10, ALIGN_CENTER + ALIGN_TOP, "FFF0E8FF")
    self.body:SetBorderSize(kBodyWidth, kBodyMaxHeight)
    self.body:SetScale(0.85)
    self.ok = self:Button("MessageOk", kOkX, kButtonY, "OK", nil, "OnOk")
end

function MessageBox:Show(text, title)
    self.title:SetText(title)
    self.body:SetText(text)
    self:FitToText(text)
end

-- A one-line question gets a low box, not the panel's whole height.
function MessageBox:FitToText(text)
    local lines = self.body:WrapStringByWidth(text, {kBodyWidth}, true, "\n")
    local bodyHeight = math.min(self.body:GetHeight(lines), kBodyMaxHeight)
    local bodyTop = kButtonY - 36 - kBodyToButtons - bodyHeight
    local titleY = bodyTop - kTitleAboveBody
    local top = titleY - kTitleBelowTop
    local cx = SCR_W / 2
    self.panel:SetScaleY((kBoxBottom - top) / kPanelHeight)
    self.panel:SetXY(cx, (top + kBoxBottom) / 2)
    self.title:SetXY(cx, titleY)
    self.body:SetXY(cx - kBodyWidth / 2, bodyTop)
end

-- The question's OK button says Yes and calls onYes after the box has closed; No (or Esc) only
-- closes it.
function MessageBox:Ask(text, title, onYes)
    self:Show(text, title)
    self.onYes = onYes
    self.ok:SetXY(kYesX, kButtonY)
    self:SetTextKey(self.ok:GetCaption(), "YES")
    self:Button("MessageNo", kNoX, kButtonY, "NO", nil, "OnNo")
end

function MessageBox:OnOk()
    local onYes = self.onYes
    self.onYes = nil
    self:Close()
    if onYes then
        onYes()
    end
end

function MessageBox:OnNo()
    self:Close()
end

function MessageBox:OnUpdate(dt)
    -- The key that opened the box (Enter in an edit field) must not close it in the same frame.
    if not self.armed then
        self.armed = true
        return
    end
    -- A box kept under another screen answers nothing.
    if Screens.Current() ~= self then
        return
    end
    if Screens.TakeKey(13) then
        self:OnOk()
    elseif Screens.TakeKey(27) then
        self:OnNo()
    end
end
