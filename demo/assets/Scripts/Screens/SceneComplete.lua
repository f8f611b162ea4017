-- Shown over a scene once every object in it is found: the banner, a line of praise and a button
-- back to the menu, which closes the scene below as well.
SceneComplete = Class(BaseScreen)

function SceneComplete:Build()
    self:Veil()
    self:Backdrop("CompleteBanner", "assets/Texture/Scenes/Room/complete.png", SCR_W / 2, SCR_H / 2, 2, 1, 1)
    self:Text(Fonts.title, "COMPLETE_TITLE", SCR_W / 2, SCR_H / 2 - 60, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Text(Fonts.text, "COMPLETE_TEXT", SCR_W / 2, SCR_H / 2, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFF2DC")
    self:Button("CompleteContinue", SCR_W / 2, SCR_H / 2 + 80, "COMPLETE_CONTINUE", nil, "OnContinue")
end

function SceneComplete:OnContinue()
    local scene = self.scene
    self:Close()
    if scene then
        scene:Close()
    end
end
