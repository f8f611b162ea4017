-- Shown over a scene once every object in it is found: the banner, a line of praise and a button
-- that closes the scene as well. A scene opened over another (the close-up over its room) goes
-- back to that scene, where the player carries on; the room goes back to the menu. The button
-- says which.
SceneComplete = Class(BaseScreen)

function SceneComplete:Build()
    self:Veil()
    self:Backdrop("CompleteBanner", "assets/Texture/Scenes/Room/complete.png", SCR_W / 2, SCR_H / 2, 2, 1, 1)
    self:Text(Fonts.title, "COMPLETE_TITLE", SCR_W / 2, SCR_H / 2 - 60, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Text(Fonts.text, "COMPLETE_TEXT", SCR_W / 2, SCR_H / 2, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFF2DC")
    self.continue = self:Button("CompleteContinue", SCR_W / 2, SCR_H / 2 + 80, "COMPLETE_CONTINUE", nil, "OnContinue")
end

-- The scene the screen lies over, set by the scene right after it opens the screen.
function SceneComplete:SetScene(scene)
    self.scene = scene
    local overScene = scene.under ~= nil and scene.under.sceneName ~= nil
    self:SetTextKey(self.continue:GetCaption(), overScene and "COMPLETE_BACK_TO_ROOM" or "COMPLETE_CONTINUE")
end

function SceneComplete:OnContinue()
    local scene = self.scene
    self:Close()
    if scene then
        scene:Close()
    end
end
