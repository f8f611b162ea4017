-- The game's own message box: what the engine and the scripts show through "DisplayMessage",
-- a title and a text on a panel with one button.
MessageBox = Class(BaseScreen)

function MessageBox:Build()
    local cx = SCR_W / 2
    self.screen:SetLayer(10)
    self:Veil()
    self:Backdrop("MessagePanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1, 1)
    self.title = self:Text(Fonts.text, nil, cx, 215, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self.body = self:Text(Fonts.text, nil, cx - 310, 260, 10, ALIGN_CENTER + ALIGN_TOP, "FFF0E8FF")
    self.body:SetBorderSize(620, 200)
    self.body:SetScale(0.85)
    self:Button("MessageOk", cx, 520, "OK", nil, "OnOk")
end

function MessageBox:Show(text, title)
    self.title:SetText(title)
    self.body:SetText(text)
end

function MessageBox:OnOk()
    self:Close()
end

function MessageBox:OnUpdate(dt)
    if ENGINE:IsKeyDown(13) or ENGINE:IsKeyDown(27) then
        self:Close()
    end
end
