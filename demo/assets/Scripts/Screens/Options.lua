-- Options on a panel over the menu: the language switch and the music, both kept for the player.
Options = Class(BaseScreen)

function Options:Build()
    local cx = SCR_W / 2
    self:Veil()
    self:Backdrop("OptionsPanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1, 1)
    self:Text(Fonts.title, "OPTIONS_TITLE", cx, 225, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Button("OptionsLanguage", cx, 330, "OPTIONS_LANGUAGE", "TIP_LANGUAGE", "OnLanguage")
    self.music = self:Button("OptionsMusic", cx, 420, self:MusicKey(), "TIP_MUSIC", "OnMusic")
    self:Button("OptionsBack", cx, 510, "BACK", nil, "OnBack")
end

function Options:MusicKey()
    return GM:GetMusicVolume() > 0 and "OPTIONS_MUSIC_ON" or "OPTIONS_MUSIC_OFF"
end

function Options:OnLanguage()
    Texts.NextLanguage()
end

function Options:OnMusic()
    Music.SetOn(GM:GetMusicVolume() <= 0)
    self:SetTextKey(self.music:GetCaption(), self:MusicKey())
end

function Options:OnBack()
    self:Close()
end

function Options:OnUpdate(dt)
    if ENGINE:IsKeyDown(27) then
        self:Close()
    end
end
